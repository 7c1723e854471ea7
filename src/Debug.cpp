#include "Debug.h"

#include <new>

Debug* debugLog = nullptr;

namespace {

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

Debug::Debug(int level)
    : hWnd(nullptr),
      consoleOut(nullptr),
      consoleErr(nullptr),
      logFile(INVALID_HANDLE_VALUE),
      consoleAllocated(false),
      level(level),
      insertPos(lines.end())
{
}

// Buffered lines are dropped: only closeFile writes them out.
Debug::~Debug() = default;

void Debug::setWindow(HWND window) { hWnd = window; }

void Debug::output(const char* text, int level)
{
    if (level < 0)
        level = this->level;
    switch (level) {
    case 3:
        writeFile(text, false);
        break;
    case 1:
    case 2:
        writeConsole(text);
        break;
    default:
        MessageBoxA(hWnd, orEmpty(text), "Debug", MB_OK | MB_ICONEXCLAMATION);
        break;
    }
}

void Debug::output(const std::string& text, int level) { output(text.c_str(), level); }

void Debug::writeFile(const char* text, bool flush)
{
    const CriticalSection::Hold hold(linesLock);
    if (logFile == INVALID_HANDLE_VALUE)
        return;
    try {
        lines.insert(insertPos, orEmpty(text));
    } catch (const std::bad_alloc&) {
        return;
    }
    if (lines.size() < FileBatchLines && !flush)
        return;
    for (const std::string& line : lines) {
        DWORD written = 0;
        WriteFile(logFile, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
    lines.clear();
    insertPos = lines.end();
}

void Debug::openFile()
{
    logFile = CreateFileA("debuglog.txt", GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
}

void Debug::closeFile()
{
    writeFile("", true);
    CloseHandle(logFile);
    logFile = INVALID_HANDLE_VALUE;
}

void Debug::openConsole()
{
    consoleAllocated = AllocConsole() != FALSE;
    consoleOut = GetStdHandle(STD_OUTPUT_HANDLE);
    consoleErr = GetStdHandle(STD_ERROR_HANDLE);
}

void Debug::closeConsole()
{
    if (!consoleAllocated)
        return;
    FreeConsole();
    consoleAllocated = false;
}

void Debug::writeConsole(const char* text)
{
    DWORD written = 0;
    text = orEmpty(text);
    WriteFile(consoleOut, text, static_cast<DWORD>(lstrlenA(text)), &written, nullptr);
}
