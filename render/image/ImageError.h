// The exception raised when a picture file's content cannot be used, with the user's text.
#pragma once

#include <stdexcept>
#include <string>

/// A picture file that was read but is damaged, incomplete or too large; what() is the
/// complete message for the user.
class VImageError : public std::runtime_error {
public:
    explicit VImageError(const std::string& message) : std::runtime_error(message) {}
};
