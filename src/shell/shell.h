// The program's process-wide shell state and its exported procedures.
#pragma once

#include "platform/win_types.h"
#include "shell/run_result.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

extern win::HINSTANCE programInstance;
extern win::HWND mainWindow;
extern win::HWND mainDialog;

// Files given at once, dropped or named on the command line: a single file
// is the input name itself; a folder gives a pattern of its files like its
// first one ("FOLDER/*.EXT"); several give exactly those, as one pattern of
// their shared folder and a group of what lies below it
// ("/photos/{a.png,b 2.jpg}", base/name_patterns.h), a folder among them
// as a pattern of its own. The name is as the field is given it
// (base::fieldTextOf).
struct InputFiles {
    std::string name;
    bool pattern = false;
};
InputFiles inputFilesOf(const std::vector<std::string>& paths);
// True when the name fits the input field; else the user is told so, in a
// message box owned by `owner`.
bool fitsInputField(const InputFiles& input, win::HWND owner);
// A pattern ticks the General group's Wildcard and a file unticks it, as
// its dialog's OK would.
void setWildcardFor(const InputFiles& input);
// The files as the input name of the command record, Wildcard ticked for a
// pattern and unticked for a file.
void takeInputFiles(const std::vector<std::string>& paths);
std::vector<std::string> filesOfDrop(win::HDROP drop);
// The files the program was started with; File > Run Kalvine opens on them.
extern std::vector<std::string> startFiles;
// Reads the program's own arguments, FILE... (made whole paths), into
// startFiles; -h and --help print the usage, another option is refused, and
// "--" ends the options. An exit code when the program is to end at once.
std::optional<int> takeStartArguments(int argc, char** argv, std::ostream& out, std::ostream& err);

// The program's directory and "kv.hlp" into the help file's path (start-up).
void computeHelpFilePath();

// Execute: starts the command line in a console of its own (CONSOLEDLG),
// with the arguments it was split into (base/command_line.h), the first the
// program; the console is titled with the program's file name and `subject`
// (the input). Once the run has ended with status 0, the console tells what
// it made, as `facts` say what was asked; a batch shows its progress as it
// goes. A program that cannot be started is told with where its path is set.
void openConsole(std::string_view commandLine, std::vector<std::string> arguments, std::string_view subject,
                 const RunFacts& facts = {});
// For the program's own loop: hands a message of a console to the dialog
// manager (after the F1 filter); true when it was taken there.
bool isConsoleMessage(win::MSG& msg);
// The run a console shows; 0 when the window is no open console.
int consoleRun(win::HWND dialog);

}  // namespace shell

// The program's entry, as the system starts it.
int winMain(win::HINSTANCE instance, win::HINSTANCE previous, const char* commandLine, int show);

win::LRESULT WNDPROC(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
win::BOOL ABOUTDLGPROC(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
win::BOOL MAINDLGPROC(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
win::BOOL PATHDLGPROC(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
win::BOOL CONSOLEDLGPROC(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
