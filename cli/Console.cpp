/*
 * Sends the program's text to stdout or stderr as UTF-8 bytes, whatever the locale. The print
 * functions differ in stream, line break and flushing, but share one write path that converts
 * first. Messages from wxWidgets itself are routed into the same error line once the replacement
 * output is installed.
 */
#include "Console.h"

#include <cstdio>

#include <wx/msgout.h>
#include <wx/translation.h>

namespace {

void Write(std::FILE* stream, const wxString& text)
{
    const std::string bytes = Utf8(text);
    // The byte count is passed explicitly, so an embedded NUL does not cut the text short.
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

class ConsoleMessageOutput : public wxMessageOutput {
public:
    void Output(const wxString& text) override
    {
        wxString line = text;
        // Trailing white space goes because ReportError adds its own line break; a message of
        // nothing but white space prints no line.
        line.Trim();
        if (!line.empty())
            ReportError(line);
    }
};

} // namespace

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

void PrintOut(const wxString& text)
{
    Write(stdout, text);
}

void PrintErr(const wxString& text)
{
    Write(stderr, text);
    std::fflush(stderr);
}

void PrintOutLine(const wxString& text)
{
    Write(stdout, text + wxT("\n"));
}

void ReportError(const wxString& text)
{
    // stdout is flushed first so that, on a shared terminal, the error appears after the output
    // that preceded it.
    std::fflush(stdout);
    PrintErr(wxT("zandrel-cli: ") + text + wxT("\n"));
}

wxString Quoted(const wxString& text)
{
    return wxT("\"") + VisibleText(text) + wxT("\"");
}

void InstallConsoleMessageOutput()
{
    // Set hands back the previous output object, which the caller then owns; deleting it is fine
    // even when it is null.
    delete wxMessageOutput::Set(new ConsoleMessageOutput);
}
