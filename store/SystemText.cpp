/*
 * Turns paths into the bytes the file system takes and back, and words a failed step as one line
 * for the user.
 */
#include "SystemText.h"

#include <cstring>

#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/translation.h>

std::optional<std::string> NativePath(const wxString& path)
{
    const wxCharBuffer bytes = path.fn_str();
    // An empty buffer for a non-empty path is a failed conversion; an empty path itself gives an
    // empty string.
    if (!bytes.data() || (bytes.length() == 0 && !path.empty()))
        return std::nullopt;
    return std::string(bytes.data(), bytes.length());
}

wxString TextFromNative(const std::string& bytes)
{
    return wxString(bytes.c_str(), *wxConvFileName);
}

wxString SystemReason(int error)
{
    return wxSysErrorMsgStr(static_cast<unsigned long>(error));
}

wxString FileFailure(const wxString& what, const wxString& path, int error)
{
    return wxString::Format(_("%s \"%s\": %s"), what, path, SystemReason(error));
}
