#pragma once
// What identifies one version of a file for the caches of this folder: device, inode, size,
// and the modification and change times to the nanosecond. A file replaced by rename, grown,
// cut or written anew shows a different stamp.

#include <sys/stat.h>

#include <cstdint>

struct FileStamp
{
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t mtimeSec = 0;
    int64_t mtimeNsec = 0;
    int64_t ctimeSec = 0;
    int64_t ctimeNsec = 0;

    static FileStamp Of(const struct stat& st)
    {
        FileStamp s;
        s.device = static_cast<uint64_t>(st.st_dev);
        s.inode = static_cast<uint64_t>(st.st_ino);
        s.size = static_cast<int64_t>(st.st_size);
        s.mtimeSec = static_cast<int64_t>(st.st_mtim.tv_sec);
        s.mtimeNsec = static_cast<int64_t>(st.st_mtim.tv_nsec);
        s.ctimeSec = static_cast<int64_t>(st.st_ctim.tv_sec);
        s.ctimeNsec = static_cast<int64_t>(st.st_ctim.tv_nsec);
        return s;
    }

    bool operator==(const FileStamp&) const = default;
};
