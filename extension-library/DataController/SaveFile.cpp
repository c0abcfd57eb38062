/*
 * Reads, replaces and deletes whole files with POSIX calls, and turns a failed open, read, write
 * or delete into a DataError. Replace goes through a sibling file in a fixed order, write, flush,
 * close, rename, so the target changes only when the new bytes are complete. No state is kept
 * between calls.
 */
#include "extension-library/DataController/SaveFile.h"

#include "extension-library/DataController/DataError.h"

#include "platform/core/Application.h"
#include "platform/core/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Extensions {

namespace {

// Takes the error number as an argument because clean-up calls made before the throw may overwrite
// errno.
[[noreturn]] void Fail(DataError::Kind kind, const std::string& what, const std::string& path, int error) {
    throw DataError(kind, what + " " + path + ": " + std::strerror(error));
}

// "a/b.json" gives "a", "/b.json" gives "/" and a bare "b.json" gives ".".
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Closes the descriptor on every path out of a scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    // Hands the descriptor to the caller and leaves -1 behind, so the destructor can't close a
    // number that may already belong to another file.
    int Release() {
        const int f = fd;
        fd = -1;
        return f;
    }
};

} // namespace

std::string SaveFile::InDataDirectory(std::string_view fileName) {
    const std::string& dir = platform::Application::persistentDataPath;
    return platform::Files::Join(dir.empty() ? platform::Application::DefaultDataPath() : dir, fileName);
}

bool SaveFile::Exists(const std::string& path) {
    return platform::Files::Exists(path);
}

std::string SaveFile::Read(const std::string& path) {
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) Fail(DataError::Kind::FileOpen, "Couldn't open", path, errno);
    std::string bytes;
    char buffer[8192];
    for (;;) {
        // A read may return less than the buffer holds, so only 0 means the end of the file.
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the call before it delivered data; trying again loses nothing.
            if (errno == EINTR) continue;
            Fail(DataError::Kind::FileRead, "Couldn't read", path, errno);
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

void SaveFile::Replace(const std::string& path, std::string_view bytes) {
    const std::string dir = DirectoryOf(path);
    if (!platform::Files::Exists(dir) && !platform::Files::MakeDirectories(dir))
        Fail(DataError::Kind::FileOpen, "Couldn't create the directory", dir, errno);

    // One fixed name: a save killed half-way leaves this file, and the next save reuses it
    // instead of leaving one more behind.
    const std::string temporary = path + ".tmp";
    // O_TRUNC drops bytes left by an interrupted save. A newly created file gets mode 0600, and
    // the rename carries that mode over to `path`.
    Descriptor file{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
    if (file.fd < 0) Fail(DataError::Kind::FileOpen, "Couldn't create a temporary file beside", path, errno);
    const auto failWrite = [&](const char* what) {
        // Kept before close and unlink, either of which may change errno.
        const int error = errno;
        if (file.fd >= 0) ::close(file.Release());
        ::unlink(temporary.c_str());
        Fail(DataError::Kind::FileWrite, what, path, error);
    };

    // A write may accept only part of the data, so `done` marks where the next one starts. Empty
    // input skips the loop and yields an empty file.
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            failWrite("Couldn't write");
        }
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename; otherwise a power loss could leave the final
    // name on incomplete contents.
    if (::fsync(file.fd) != 0) failWrite("Couldn't flush");
    // Released first, so that neither failWrite nor the destructor closes it a second time.
    if (::close(file.Release()) != 0) failWrite("Couldn't close");
    if (::rename(temporary.c_str(), path.c_str()) != 0) failWrite("Couldn't replace");

    // Make the rename itself durable; a failure here leaves a complete file either way.
    if (const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        ::fsync(d);
        ::close(d);
    }
}

void SaveFile::Remove(const std::string& path) {
    // A file that is already gone counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        Fail(DataError::Kind::FileWrite, "Couldn't delete", path, errno);
}

} // namespace Extensions
