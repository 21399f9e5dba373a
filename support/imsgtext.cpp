/*
 * Fetches a message through DosGetMessage once, in the constructor, and keeps the result as an
 * owned string that the accessors hand out. A failed read does not throw; it yields a substitute
 * text built from the arguments and the return code.
 */
#include "imsgtext.hpp"

#include <nexa/kernel.h>

#include <string>
#include <vector>

namespace {
// Longest message read; longer ones are cut by the system.
const ULONG messageRoom = 4096;
}  // namespace

IMessageText::IMessageText(unsigned long messageId, const char* messageFile,
                           const char* insert1, const char* insert2, const char* insert3,
                           const char* insert4, const char* insert5, const char* insert6,
                           const char* insert7, const char* insert8, const char* insert9)
{
  const char* given[9] = {insert1, insert2, insert3, insert4, insert5,
                          insert6, insert7, insert8, insert9};
  // The table runs to the last insert given; the system reads a null one
  // before it as empty.
  ULONG insertCount = 0;
  // With only insert1 and insert3 given, insertCount becomes 3 and table[1] stays null, so the
  // third insert keeps its number.
  for (ULONG i = 0; i < 9; ++i)
    if (given[i])
      insertCount = i + 1;
  std::vector<PCSZ> table(insertCount);
  for (ULONG i = 0; i < insertCount; ++i)
    table[i] = given[i];

  std::vector<char> buffer(messageRoom);
  ULONG length = 0;
  APIRET rc = DosGetMessage(insertCount ? table.data() : nullptr, insertCount, buffer.data(),
                            messageRoom, static_cast<ULONG>(messageId),
                            messageFile ? messageFile : "", &length);
  // A message too long for the buffer still counts as read; its cut text is kept.
  if (rc == NO_ERROR || rc == ERROR_MR_MSG_TOO_LONG) {
    // Keeps the indexing and the assign below within the buffer, whatever length is reported.
    if (length > messageRoom)
      length = messageRoom;
    // Drops one closing line end, so the text can be embedded in other output.
    if (length >= 2 && buffer[length - 2] == '\r' && buffer[length - 1] == '\n')
      length -= 2;
    // Copied by length, so no terminating null is needed in the buffer.
    messageText.assign(buffer.data(), length);
    return;
  }
  messageText = "Message " + std::to_string(messageId) + " of the message file \"" +
                (messageFile ? messageFile : "") + "\" is not available (return code " +
                std::to_string(rc) + ").";
  for (ULONG i = 0; i < insertCount; ++i)
    messageText += std::string(" Insert ") + std::to_string(i + 1) + ": " + (table[i] ? table[i] : "");
}

IMessageText::IMessageText(const IMessageText& other) = default;
IMessageText& IMessageText::operator=(const IMessageText& other) = default;
IMessageText::~IMessageText() = default;

const char* IMessageText::text() const { return messageText.c_str(); }
IMessageText::operator const char*() const { return messageText.c_str(); }
