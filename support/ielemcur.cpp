/*
 * Anchors the abstract cursor's virtual destructor in one translation unit.
 */
#include "ielemcur.hpp"

IElementCursor::~IElementCursor() = default;
