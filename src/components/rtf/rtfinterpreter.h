#pragma once

#include "components/rtf/documentbuilder.h"
#include "components/rtf/documenttables.h"
#include "components/rtf/rtfkeyword.h"
#include "components/rtf/rtftokenizer.h"

#include <string>
#include <string_view>
#include <vector>

namespace rtf {

// Reads the tokens of one document into a DocumentBuilder. Groups live on an explicit
// stack, so nesting depth costs heap memory and never the call stack; every token is
// looked at once, so the time is linear in the size of the data.
class RtfInterpreter
{
public:
    RtfInterpreter(std::string_view data, bool formatted);
    Document run();
    // The work run() did: tokens, bytes of skipped groups and bytes decoded. It grows with
    // the data and nothing else, which the tests hold it to.
    std::size_t work() const { return tokenizer_.steps() + decodedBytes_; }

private:
    enum class Destination : unsigned char { Text, FontTable, ColorTable, Discard };

    struct State {
        Destination destination = Destination::Text;
        Destination outsideUpr = Destination::Text;  // where \ud inside \upr goes
        int unicodeSkip = 1;
        RawFormat format;
        Alignment alignment = Alignment::Left;
        CodePageDecoder *decoder = nullptr;
    };

    void groupStart();
    bool groupEnd();    // false once the document's outermost group has closed
    void text(std::string_view bytes);
    void byte(unsigned char value);
    void controlWord(const Token &token);
    void controlSymbol(unsigned char symbol);
    void fontTableWord(Keyword keyword, const Token &token);
    void setDocumentCodePage(int codePage);
    void skipDestination();

    void emit(char16_t c);
    void emitCodeUnit(char16_t c);
    void emitAscii(const char *bytes, std::size_t size);
    void flushPending();
    void paragraphMark();
    void prepareOutput();
    void footnoteMark();


    static constexpr std::size_t kMaxSavedGroups = std::size_t(1) << 20;

    RtfTokenizer tokenizer_;
    DocumentBuilder builder_;
    std::vector<State> states_;
    std::size_t unsavedGroups_ = 0;  // groups opened beyond kMaxSavedGroups
    DocumentTables tables_;
    int charsToSkip_ = 0;        // fallback characters after \uN still to drop
    bool starSeen_ = false;      // \* before the next control word
    bool formatDirty_ = true;
    char16_t highSurrogate_ = 0;
    std::string pending_;        // bytes of a multi-byte code page not yet decoded
    CodePageDecoder *pendingDecoder_ = nullptr;
    std::size_t decodedBytes_ = 0;
    int footnotes_ = 0;
    Alignment finalAlignment_ = Alignment::Left;
};

} // namespace rtf
