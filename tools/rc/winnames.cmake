# Writes the names of <nexa/win.h>'s constants that a resource script may
# use, as a list the compiler includes: NEXA_STYLE_NAME(WS_VISIBLE) for each
# constant of a style or attribute word, NEXA_KEY_NAME(VK_F3) for each
# virtual key. Only names are copied; the compiler takes each value from the
# header itself, so that the two cannot disagree.
#
#   cmake -D HEADER=win.h -D OUTPUT=winnames.inc -P winnames.cmake
cmake_minimum_required(VERSION 3.25)

# The families of style and attribute bits a template's words hold: window,
# frame and frame-creation bits, each control class's own (a static text's
# include its DT_ drawing flags), menu windows', and menu items' styles
# and attributes.
set(style_prefixes WS FS FCF BS SS DT ES LS CBS SPBS SLS MLS BKS CCS SBS MS MIS MIA)
list(JOIN style_prefixes "|" style_alternatives)

file(STRINGS "${HEADER}" defines REGEX "^#define [A-Z][A-Z0-9_]*[ \t]")
set(styles "")
set(keys "")
foreach(define IN LISTS defines)
  string(REGEX MATCH "^#define ([A-Z][A-Z0-9_]*)" _ "${define}")
  set(name "${CMAKE_MATCH_1}")
  if(name MATCHES "^(${style_alternatives})_")
    string(APPEND styles "NEXA_STYLE_NAME(${name})\n")
  elseif(name MATCHES "^VK_" AND NOT name MATCHES "(FIRST|LAST)$")
    # VK_..FIRST and VK_..LAST bound ranges of keys; they name no key.
    string(APPEND keys "NEXA_KEY_NAME(${name})\n")
  endif()
endforeach()

set(contents "// Made from nexa/win.h by winnames.cmake: do not edit.\n${styles}${keys}")
# Written only when changed, so that an unrelated change of the header
# compiles nothing again.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" present)
  if(present STREQUAL contents)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${contents}")
