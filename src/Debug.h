// The plugin's diagnostic log: a console, the file "debuglog.txt" (written in
// batches of ten lines) or a message box, chosen by level. Any host thread
// may write to it; a null text counts as an empty one, and a line the memory
// cannot hold is dropped.
#pragma once

#include "CriticalSection.h"
#include "platform.h"

#include <list>
#include <string>

class Debug {
public:
    explicit Debug(int level);
    virtual ~Debug();

    virtual void setWindow(HWND window);

    void output(const char* text, int level = -1);
    void output(const std::string& text, int level = -1);
    void writeFile(const char* text, bool flush);
    void openFile();
    void closeFile();
    void openConsole();
    void closeConsole();
    void writeConsole(const char* text);

private:
    static constexpr size_t FileBatchLines = 10;

    HWND hWnd;
    HANDLE consoleOut;
    HANDLE consoleErr;
    HANDLE logFile;
    bool consoleAllocated;
    int level;
    std::list<std::string> lines;
    std::list<std::string>::iterator insertPos;
    // Guards the line buffer against writers on other threads.
    CriticalSection linesLock;
};

// The plugin-wide log, alive while the library is loaded.
extern Debug* debugLog;

// Diagnostic texts reach the log only in a build made for diagnosis.
#ifdef PADOSTRAKIN_DIAGNOSTICS
#define PAD_DIAG(text) (debugLog ? debugLog->output(text) : void())
#else
#define PAD_DIAG(text) ((void)0)
#endif
