// What a run leaves behind, and the signals that end it. Every temporary file
// of the run, the library's pixel cache among them, lies in a private folder
// of its own, and the one file being written beside an output is known by
// name: SIGTERM (the console's Stop), SIGINT, SIGHUP and the other signals
// that end a process remove both, then the process ends with the signal's
// status. A batch's workers each have a folder inside their parent's; the
// parent passes a signal on to them, and removes what a killed worker left.
#pragma once

#include <csignal>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kalvine {

// Makes the process's private folder (inside MAGICK_TEMPORARY_PATH, else
// TMPDIR, else /tmp), installs the signal handlers and removes the folder when
// the process exits. Once per process; "" when no folder could be made.
const std::string& privateFolder();

// The name of the hidden file that becomes `output`, beside it:
// ".kalvine-PID-XXXXXX", the pid telling a batch whose file it is.
std::string pendingTemplate(const std::string& output);

// The file being written beside an output: made by the constructor (Failure,
// status 6, when it cannot be), given the output's name by commit(), removed
// by the destructor if it never got it, and by a signal meanwhile.
class PendingOutput {
public:
    explicit PendingOutput(const std::string& output);
    ~PendingOutput();
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return temp_; }
    // Has the disk start on what is written, without waiting for it.
    void startWriteback();
    // Makes the file whole on disk and gives it the output's name; without
    // `replace` an output that exists by then is left alone (Failure, status 4).
    void commit(bool replace);
    // The same for an output and the files its format writes beside it, which
    // land first: until the output has its name, a signal or a failure
    // removes those that have theirs already, so that none is left alone.
    void commitWith(const std::vector<PendingOutput*>& besides, bool replace);

private:
    void keepOwnership();  // of the file it replaces, or a new file's
    void makeWhole();
    int land(bool replace);  // under held signals: 0 or the rename's errno
    void release();
    [[noreturn]] void fail(int err) const;
    std::string output_, temp_;
    int fd_ = -1;
    int slot_ = -1;        // the clean-up's entry for it
    bool landed_ = false;  // named as the output, until the output's group lands
};

// A folder of its own inside the run's private folder, for a writer
// program's files: removed with all it holds when the object goes, and with
// the run's folder on a signal. Throws Failure (status 1) when it cannot be
// made, read or written.
class PrivateSubfolder {
public:
    PrivateSubfolder();
    ~PrivateSubfolder();
    PrivateSubfolder(const PrivateSubfolder&) = delete;
    PrivateSubfolder& operator=(const PrivateSubfolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

private:
    std::string path_;
};

// Why the run's private folder takes no more, or 0 when it takes a block of
// 64 KiB: a coder that failed writing its own file there may have failed for
// want of room (a full disk, a quota, a size limit).
int privateFolderFull();

// A writer program, started under SignalsHeld: a signal that ends the run
// kills it and waits for it before the run's folder is removed, so that it
// leaves nothing there. programEnded() once it has ended, before it is reaped.
void programStarted(pid_t pid);
void programEnded();

// A batch. The parent makes a folder for each worker before it starts it;
// the worker, once forked (under SignalsHeld), takes that folder as its own,
// ends with its parent, has no workers of its own, and takes signals again.
std::string makeWorkerFolder(std::size_t index);
// Holds the ending signals while a worker is forked and told apart: a signal
// then comes once the parent knows the worker, and the worker knows it is one.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};
void becomeWorker(const std::string& folder);
void workerStarted(pid_t pid);
// After the worker has ended, before it is reaped (so that its pid is not
// another's yet): its folder is removed, and when it did not end by itself
// the hidden file it may have left beside its output too.
void workerEnded(pid_t pid, const std::string& folder, const std::string& output, bool killed);

// Removes a folder and everything in it; safe in a signal handler.
void removeFolderTree(const char* path);

}  // namespace kalvine
