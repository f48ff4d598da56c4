#include "ToolRun.h"

#include <algorithm>
#include <io.h>
#include <thread>
#include <windows.h>

namespace {

std::wstring wide(const std::string &utf8)
{
    std::wstring text(utf8.size(), L'\0');
    text.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                                    static_cast<int>(text.size())));
    return text;
}

// One argument as the C runtime's parser of a command line splits it back out:
// quoted when it is empty or holds blanks or quotes, a quote escaped by a
// backslash, and the backslashes before a quote doubled.
std::wstring quoted(const std::wstring &arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        text += c;
        backslashes = 0;
    }
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}

HANDLE inheritable(const std::wstring &path)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE inheritable(HANDLE handle)
{
    HANDLE copy = INVALID_HANDLE_VALUE;
    DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS);
    return copy;
}

// Writes all of `text` to the pipe, then closes it.
void feed(HANDLE pipe, const std::string &text)
{
    for (std::size_t at = 0; at < text.size();) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 1u << 20));
        if (!WriteFile(pipe, text.data() + at, piece, &written, nullptr) || written == 0)
            break;
        at += written;
    }
    CloseHandle(pipe);
}

// Starts the tool, its standard streams those of `startup` (closed here), feeds
// `text` to its input through `input`, and waits for it.
int run(std::wstring commandLine, STARTUPINFOW &startup, HANDLE input, const std::string &text)
{
    const std::wstring tool = wide(SAMPLEDEX_TOOL);
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(tool.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    // The child has copies of its own; the reading end of its input must be
    // closed here, or feeding a child that stopped reading never ends.
    for (const HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        CloseHandle(handle);
    if (!started) {
        CloseHandle(input);
        return -1;
    }
    std::thread feeder(feed, input, text);
    int exitCode = -1;
    DWORD status = 0;
    // A crash ends the process with an exception code, not an exit code.
    if (WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(process.hProcess, &status) && status < 0xC0000000)
        exitCode = static_cast<int>(status);
    feeder.join();
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

} // namespace

int runToolInto(const std::vector<std::string> &args, const RunSetup &setup, const std::string &outPath,
                const std::string &errPath)
{
    if (setup.inChild) {
        ADD_FAILURE() << "Windows starts processes without a child to prepare";
        return -1;
    }
    std::wstring commandLine = quoted(wide(SAMPLEDEX_TOOL));
    for (const std::string &arg : args)
        commandLine += L" " + quoted(wide(arg));

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE input = nullptr;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    if (!CreatePipe(&startup.hStdInput, &input, &inherit, 0))
        return -1;
    // The writing end stays with us alone.
    SetHandleInformation(input, HANDLE_FLAG_INHERIT, 0);
    startup.hStdOutput = setup.outFd != -1
                             ? inheritable(reinterpret_cast<HANDLE>(_get_osfhandle(setup.outFd)))
                             : inheritable(wide(outPath));
    startup.hStdError = inheritable(wide(errPath));
    return run(commandLine, startup, input, setup.input);
}
