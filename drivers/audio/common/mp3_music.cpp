// MP3 tracks through libmpg123, decoded to float stereo at the file's own rate.
#include <mpg123.h>

#include <cstdio>
#include <mutex>

#include "music_source.h"

namespace audio {
namespace {

class Mp3Music final : public MusicSource {
public:
    explicit Mp3Music(mpg123_handle* handle, int32_t rate) : handle_(handle), rate_(rate) {}
    ~Mp3Music() override {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }

    int32_t Rate() const override { return rate_; }

    size_t Read(float* stereo, size_t frames) override {
        size_t filled = 0;
        while (filled < frames) {
            size_t done = 0;
            const int result = mpg123_read(handle_, reinterpret_cast<unsigned char*>(stereo + 2 * filled),
                                           (frames - filled) * 2 * sizeof(float), &done);
            filled += done / (2 * sizeof(float));
            if (result == MPG123_NEW_FORMAT) {
                // A stream that changes its rate midway would play at the wrong speed: end it there.
                long rate = 0;
                int channels = 0, encoding = 0;
                if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate != rate_) break;
                continue;
            }
            if (result != MPG123_OK || done == 0) break;  // end of the track, or damage we cannot pass
        }
        return filled;
    }

    bool Rewind() override { return mpg123_seek(handle_, 0, SEEK_SET) >= 0; }

private:
    mpg123_handle* handle_;
    int32_t rate_;
};

}  // namespace

std::unique_ptr<MusicSource> OpenMp3Music(const std::string& nativePath) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (handle == nullptr) return nullptr;
    // Quiet: a damaged file must not write to the player's terminal; forced float stereo so every
    // track streams in one format. Added to the defaults, which include gapless decoding: without
    // it the encoder's padding is heard as a gap at every loop.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_FORCE_FLOAT | MPG123_GAPLESS, 0);
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) mpg123_format(handle, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open(handle, nativePath.c_str()) != MPG123_OK ||
        mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels != 2 ||
        encoding != MPG123_ENC_FLOAT_32) {
        mpg123_close(handle);
        mpg123_delete(handle);
        return nullptr;
    }
    return std::make_unique<Mp3Music>(handle, static_cast<int32_t>(rate));
}

}  // namespace audio
