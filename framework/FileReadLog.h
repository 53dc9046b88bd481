// A record, kept while asked for, of the regular files this process opens for reading: what
// a piece of work was made from, so that work done apart (the bands of one picture on
// several machines) can show that it came from the same files.
#pragma once

#include <string>
#include <vector>

/// Starts keeping the path of every file OpenRegularFile opens, forgetting what was kept.
void StartFileReadLog();
/// The files opened since StartFileReadLog: absolute, normalized, sorted, each once.
std::vector<std::string> FileReadLogPaths();
/// Keeps one opened file's path when the log is on (OpenRegularFile calls it; thread-safe).
void NoteFileRead(const std::string& path);
