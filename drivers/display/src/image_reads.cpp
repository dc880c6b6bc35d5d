// Picture files are read with asynchronous I/O: the read is started on first use and its result
// collected on a later frame, so a frame never waits for the disk.
#include <aio.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "image_cache.h"

namespace display {

// No picture file comes near this; a larger one is not a picture.
constexpr off_t kLargestPictureFile = off_t{64} << 20;

struct PendingRead {
    int descriptor = -1;
    aiocb control{};
    std::vector<uint8_t> buffer;
    bool submitted = false;

    ~PendingRead() {
        if (descriptor >= 0) close(descriptor);
    }
};

PendingReadPointer StartRead(const std::string& nativePath) {
    PendingReadPointer read(new PendingRead);
    read->descriptor = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (read->descriptor < 0) return nullptr;
    struct stat status {};
    if (fstat(read->descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kLargestPictureFile)
        return nullptr;
    posix_fadvise(read->descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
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

ReadStatus PollRead(PendingRead& read, std::vector<uint8_t>* bytes) {
    if (read.submitted) {
        const int error = aio_error(&read.control);
        if (error == EINPROGRESS) return ReadStatus::kPending;
        const ssize_t done = aio_return(&read.control);
        read.submitted = false;
        if (error != 0 || done != static_cast<ssize_t>(read.buffer.size())) return ReadStatus::kFailed;
    }
    *bytes = std::move(read.buffer);
    return ReadStatus::kDone;
}

void PendingReadDeleter::operator()(PendingRead* read) const { delete read; }

void CancelRead(PendingReadPointer& read) {
    if (read == nullptr) return;
    if (read->submitted) {
        // The buffer may still be written to until the request is over; only then is it freed.
        if (aio_cancel(read->descriptor, &read->control) == AIO_NOTCANCELED) {
            const aiocb* list[1] = {&read->control};
            while (aio_error(&read->control) == EINPROGRESS) aio_suspend(list, 1, nullptr);
        }
        aio_return(&read->control);
    }
    read.reset();
}

}  // namespace display
