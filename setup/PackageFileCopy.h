#pragma once
// Copies a file of the package into an install directory. The copy is written to a new file
// beside the target that one rename puts in place, so a run killed halfway leaves the old
// file or the new one whole, and a link standing at the target is replaced, never followed.
// The new file takes the source's date and time, and the source's execute bits at most
// under the umask: never world-writable, never set-id.

#include <string>

enum class CopyResult {
    Copied,
    TargetExists, // without replace: something stands at the target (a link too); left alone
    Failed,
};

CopyResult CopyPackageFile(const std::string& source, const std::string& target, bool replace);
