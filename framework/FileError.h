// The exception raised by file services, with the kind of failure and the file's name.
#pragma once

#include <stdexcept>
#include <string>

class VFileError : public std::runtime_error {
public:
    enum class Cause { NotFound, BadPath, AccessDenied, DiskFull, Io, TooLarge };

    VFileError(Cause cause, std::string path)
        : std::runtime_error("file error: " + path), cause(cause), path(std::move(path)) {}
    Cause GetCause() const { return cause; }
    const std::string& Path() const { return path; }

    /// Maps an errno value from a failed call to its cause.
    static Cause CauseFromErrno(int error);
    /// The error for a call on the file that failed with the given errno value.
    static VFileError FromErrno(int error, std::string path) {
        return VFileError(CauseFromErrno(error), std::move(path));
    }

private:
    Cause cause;
    std::string path;
};
