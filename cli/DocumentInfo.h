// The --info summaries of every document kind veltrax-render can read.
#pragma once

#include "cli/InfoTree.h"

#include <string>

/// Summarises a file by its extension: a workspace (.wsp: views, roots with kinds, names
/// and positions, point, polygon and layer counts, cameras, lights, linked files with
/// their settings values), a form file (.frm), render settings (.rdr), an environment
/// (.env), a material (.mat), a JPEG picture (.jpg) or a dump (.dmp). Returns an exit
/// code of VExitCode; on failure error holds a one-line reason.
int DescribeFile(const std::string& path, VInfo& summary, std::string& error);
