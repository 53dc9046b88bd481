// The exception raised by file services, with the kind of failure and the file's name.
#pragma once

#include <stdexcept>
#include <string>

class VFileError : public std::runtime_error {
public:
    enum class Cause { NotFound, BadPath, AccessDenied, DiskFull, Io, TooLarge, NotRegular };

    /// error is the errno value of the failed call, 0 when there was none.
    VFileError(Cause cause, std::string path, int error = 0)
        : std::runtime_error(path + ": " + Describe(cause, error)), cause(cause),
          path(std::move(path)), error(error) {}
    Cause GetCause() const { return cause; }
    const std::string& Path() const { return path; }
    /// The errno value of the failed call, 0 when there was none.
    int Errno() const { return error; }

    /// Maps an errno value from a failed call to its cause.
    static Cause CauseFromErrno(int error);
    /// The error for a call on the file that failed with the given errno value.
    static VFileError FromErrno(int error, std::string path) {
        return VFileError(CauseFromErrno(error), std::move(path), error);
    }
    /// What happened, in a few words ("the disk is full", "it is not a regular file").
    static std::string Describe(Cause cause, int error);

private:
    Cause cause;
    std::string path;
    int error;
};
