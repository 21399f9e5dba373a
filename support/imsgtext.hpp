// imsgtext.hpp: the text of one message of a message file, with its
// inserts filled in.
#ifndef IMSGTEXT_HPP
#define IMSGTEXT_HPP

#include <string>

class IMessageText {
public:
  // Reads message messageId of the file through the system's message
  // service, %1 to %9 replaced by the inserts (null where none). When the
  // file or the message cannot be read, the text says so and names the id,
  // the file and the inserts, so that nothing of the error is lost.
  IMessageText(unsigned long messageId, const char* messageFile,
               const char* insert1 = 0, const char* insert2 = 0,
               const char* insert3 = 0, const char* insert4 = 0,
               const char* insert5 = 0, const char* insert6 = 0,
               const char* insert7 = 0, const char* insert8 = 0,
               const char* insert9 = 0);
  IMessageText(const IMessageText& other);
  IMessageText& operator=(const IMessageText& other);
  ~IMessageText();

  const char* text() const;
  operator const char*() const;

private:
  std::string messageText;
};

#endif
