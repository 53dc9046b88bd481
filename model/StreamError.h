// The exception that aborts a stream load or save, with its cause.
#pragma once

#include <stdexcept>

/// Why a stream operation failed; the numbers are the archive causes.
enum class VStreamCause {
    Generic = 1, // a value the format cannot hold (a pixel ratio that is no number)
    EndOfFile = 3,
    BadIndex = 5,
    BadClass = 6,
    BadSchema = 7,
    NotSupported = 100,
};

class VStreamError : public std::runtime_error {
public:
    explicit VStreamError(VStreamCause cause);
    VStreamCause Cause() const { return cause; }
    /// True for the causes that mean the bytes are not a file of this kind.
    bool IsFormatError() const { return cause != VStreamCause::NotSupported; }

private:
    VStreamCause cause;
};
