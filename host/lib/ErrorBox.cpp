/*
 * Builds the texts of the host's error reports from an engine exception and sends them to a
 * message box or to the error output. The exception's class name comes from its code and its
 * message from text(), which passes through platform::printable before it is shown.
 */
#include "ErrorBox.h"

#include "platform/printable.h"
#include "platform/text.h"
#include "platform/windows.h"

#include <cstdio>
#include <string>

namespace host {

void showError(const std::u16string& text)
{
    MessageBoxW(nullptr, text.c_str(), u"Error!", MB_ICONERROR);
}

std::u16string unhandledExceptionText(const char* prefix, const qev::lang::DExceptionBase& e,
                                      bool withMessage)
{
    // snprintf cuts the head at 95 characters, so a long prefix loses the end of the line rather
    // than overrunning the buffer.
    char head[96];
    std::snprintf(head, sizeof head, "%s - unhadled exception 0x%x!\n", prefix,
                  static_cast<unsigned>(e.code));
    // Each byte becomes one UTF-16 unit, which reads correctly for an ASCII prefix and the hex
    // code.
    std::u16string text(head, head + std::char_traits<char>::length(head));
    if (withMessage)
        return text + exceptionDescription(e);
    return text + qev::lang::getExceptionName(e.code);
}

std::u16string exceptionDescription(const qev::lang::DExceptionBase& e)
{
    std::u16string text = qev::lang::getExceptionName(e.code);
    text += u"\r\n";
    text += platform::printable(e.text());
    return text;
}

void reportToStderr(const qev::lang::DExceptionBase& e)
{
    std::string text;
    platform::utf16ToUtf8(qev::lang::getExceptionName(e.code), text);
    text += ": ";
    std::string utf8;
    platform::utf16ToUtf8(platform::printable(e.text()), utf8);
    std::fprintf(stderr, "pallasterhorn: %s%s\n", text.c_str(), utf8.c_str());
}

} // namespace host
