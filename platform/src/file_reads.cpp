// Background reads through POSIX asynchronous I/O.
#include "platform/file_reads.h"

#include <aio.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

class FileRead {
public:
    ~FileRead() {
        if (submitted) {
            // The buffer may still be written to until the request is over; only then is it freed.
            if (aio_cancel(descriptor, &control) == AIO_NOTCANCELED) {
                const aiocb* list[1] = {&control};
                while (aio_error(&control) == EINPROGRESS) aio_suspend(list, 1, nullptr);
            }
            aio_return(&control);
        }
        if (descriptor >= 0) ::close(descriptor);
    }

    int descriptor = -1;
    aiocb control{};
    std::vector<uint8_t> buffer;
    bool submitted = false;
    bool handedOver = false;
};

void FileReadDeleter::operator()(FileRead* read) const { delete read; }

FileReadPointer StartFileRead(const std::string& nativePath, uint64_t sizeLimit) {
    FileReadPointer read(new FileRead);
    read->descriptor = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (read->descriptor < 0) return nullptr;
    struct stat status {};
    if (::fstat(read->descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<uint64_t>(status.st_size) > sizeLimit)
        return nullptr;
    ::posix_fadvise(read->descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
    read->buffer.resize(static_cast<size_t>(status.st_size));
    if (read->buffer.empty()) return read;  // nothing to read: done at the first poll
    read->control.aio_fildes = read->descriptor;
    read->control.aio_buf = read->buffer.data();
    read->control.aio_nbytes = read->buffer.size();
    read->control.aio_offset = 0;
    read->control.aio_sigevent.sigev_notify = SIGEV_NONE;
    if (aio_read(&read->control) != 0) return nullptr;
    read->submitted = true;
    return read;
}

FileReadStatus PollFileRead(FileRead& read, std::vector<uint8_t>* bytes) {
    if (read.handedOver) return FileReadStatus::kFailed;
    if (read.submitted) {
        const int error = aio_error(&read.control);
        if (error == EINPROGRESS) return FileReadStatus::kPending;
        const ssize_t done = aio_return(&read.control);
        read.submitted = false;
        // A cancelled request (ECANCELED) or a short read is a failure, never an empty success.
        if (error != 0 || done != static_cast<ssize_t>(read.buffer.size())) {
            read.handedOver = true;
            return FileReadStatus::kFailed;
        }
    }
    read.handedOver = true;
    *bytes = std::move(read.buffer);
    return FileReadStatus::kDone;
}

}  // namespace platform
