// Downloads through libcurl. The body is written to the scratch file block by block; the status code
// and length are looked at when the first block arrives (or when a body-less answer ends), so that a
// 404 page never reaches the scratch file.
#include "updater/http_download.h"

#include <curl/curl.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "updater/patch_texts.h"

namespace updater {
namespace {

// Any 2xx status counts as a body worth keeping.
constexpr long kHttpOkFirst = 200;
constexpr long kHttpOkLast = 299;
constexpr long kHttpNotFound = 404;
// Passed to CURLOPT_MAXREDIRS; needing more redirects than this ends the transfer with an error.
constexpr long kMaxRedirects = 5;

// curl_global_init runs once per process, however many downloads or threads call this.
void EnsureCurlReady() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Measures first, then writes into a string of that size; a negative length gives an empty string.
std::string Format(const char* pattern, const std::string& name) {
    const int length = std::snprintf(nullptr, 0, pattern, name.c_str());
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, name.c_str());
    return text;
}

// The pattern takes the name and then an int code, for example a name and 503.
std::string FormatWithCode(const char* pattern, const std::string& name, long code) {
    const int length = std::snprintf(nullptr, 0, pattern, name.c_str(), static_cast<int>(code));
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, name.c_str(), static_cast<int>(code));
    return text;
}

// State shared by DownloadToScratch and the two libcurl callbacks, which receive it as their
// context pointer.
struct Transfer {
    const DownloadRequest* request = nullptr;
    PatchObserver* observer = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    CURL* curl = nullptr;
    std::FILE* file = nullptr;
    // Marks that Begin has run, so it runs at most once per transfer, whether from OnBody or after
    // perform.
    bool begun = false;
    bool cancelled = false;
    bool badStatus = false;
    bool scratchFailed = false;
    int writeError = 0;  // errno of a failed write, 0 when none
    long status = 0;
    uint64_t contentLength = 0;
    uint64_t received = 0;
    std::string failureText;
    // Time data was last written; it starts when the transfer is set up, so the stall limit also
    // covers the wait for the first byte.
    std::chrono::steady_clock::time_point lastData;
    std::chrono::seconds stallLimit{0};
    bool stalled = false;
};

void LogError(Transfer& transfer, const std::string& text) { transfer.observer->Log(text, LineStyle::Highlighted); }

// Called once the server's answer is known: checks the status, takes the length and opens the
// scratch file. False ends the transfer.
bool Begin(Transfer& transfer) {
    // Set first, so a failed Begin is not tried again by the check after perform.
    transfer.begun = true;
    curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &transfer.status);
    if (transfer.status < kHttpOkFirst || transfer.status > kHttpOkLast) {
        transfer.badStatus = true;
        transfer.failureText = transfer.status == kHttpNotFound
                                   ? Format(texts::kNotFound, transfer.request->localName)
                                   : FormatWithCode(texts::kNotFoundWithCode, transfer.request->localName, transfer.status);
        LogError(transfer, transfer.failureText);
        return false;
    }
    curl_off_t length = -1;
    // A length the server did not send, or that cannot be read, becomes 0, meaning unknown: the
    // length is not checked later and the progress range is zero.
    if (curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0) length = 0;
    transfer.contentLength = static_cast<uint64_t>(length);
    transfer.observer->SetProgressRange(transfer.contentLength);
    // The scratch file is opened only after a 2xx status, so an error page never truncates or
    // overwrites it.
    transfer.file = std::fopen(transfer.request->scratchPath.c_str(), "wb");
    if (transfer.file == nullptr) {
        transfer.scratchFailed = true;
        LogError(transfer, texts::kCouldNotWriteFile);
        transfer.failureText = texts::kScratchNotWritable;
        return false;
    }
    return true;
}

// Returning anything other than total makes libcurl end the transfer with a write error; the flags
// set here tell DownloadToScratch why.
size_t OnBody(char* data, size_t size, size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    const size_t total = size * count;
    if (!transfer.begun && !Begin(transfer)) return 0;
    size_t done = 0;
    while (done < total) {
        // Writes in pieces of at most kDownloadBlockSize, so progress and cancel are checked
        // between pieces and not only once per callback.
        const size_t block = total - done < kDownloadBlockSize ? total - done : kDownloadBlockSize;
        errno = 0;
        if (std::fwrite(data + done, 1, block, transfer.file) != block) {
            // errno was cleared before the write so that no stale value is reported; a failure
            // that leaves errno at 0 is reported as EIO.
            transfer.writeError = errno != 0 ? errno : EIO;
            return 0;
        }
        done += block;
        transfer.received += block;
        transfer.lastData = std::chrono::steady_clock::now();
        transfer.observer->SetProgressPosition(transfer.received);
        // Cancel is checked after each piece, so at most one piece is written after the request.
        if (transfer.cancel->load()) {
            transfer.cancelled = true;
            return 0;
        }
    }
    return total;
}

// Also called while nothing arrives, so a cancel request ends a stalled transfer at once, and a
// server that has sent nothing for the stall limit (before or during the body) is given up on.
int OnProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero return makes libcurl abort the transfer; the flag set here then decides which
    // message DownloadToScratch logs.
    auto& transfer = *static_cast<Transfer*>(context);
    if (transfer.cancel->load()) {
        transfer.cancelled = true;
        return 1;
    }
    // For example, with a stall limit of 30 seconds, 31 seconds without written data ends the
    // transfer even though the connection is still open.
    if (std::chrono::steady_clock::now() - transfer.lastData > transfer.stallLimit) {
        transfer.stalled = true;
        return 1;
    }
    return 0;
}

// Gives messages for curl codes that arise during a transfer; every other code gets the
// unknown-error text.
const char* InternetErrorText(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return texts::kConnectionTimedOut;
        case CURLE_RECV_ERROR: return texts::kConnectionReset;
        case CURLE_SEND_ERROR: return texts::kConnectionAborted;
        case CURLE_GOT_NOTHING: return texts::kConnectionAborted;
        case CURLE_OUT_OF_MEMORY: return texts::kTooManySockets;
        default: return texts::kUnknownInternetError;
    }
}

// Codes meaning no connection was made; when no answer arrived, they are reported as a failed
// connection.
bool IsOpenFailure(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
            return true;
        default:
            return false;
    }
}

// Bytes that go into the address unescaped: printable ASCII except space and the listed
// delimiters. '%', '/' and '?' pass through unchanged.
bool IsAddressByte(unsigned char c) {
    if (c <= 0x20 || c >= 0x7F) return false;
    switch (c) {
        case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}': case '#':
            return false;
        default:
            return true;
    }
}

}  // namespace

// Turns the errno of a failed scratch write or close into a message; unlisted codes get the
// unknown disk error text. EDQUOT is included only where the platform defines it.
const char* DiskErrorText(int error) {
    switch (error) {
        case ENOENT: case ENOTDIR: case EISDIR: case ENAMETOOLONG: case EACCES: case EROFS: return texts::kBadPath;
        case EMFILE: case ENFILE: return texts::kTooManyFiles;
        case EMLINK: return texts::kTooManyDirectories;
        case EIO: return texts::kHardwareError;
        case ETXTBSY: case EBUSY: return texts::kFileInUse;
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return texts::kDiskFull;
        default: return texts::kUnknownDiskError;
    }
}

// Appends remoteName to base, percent-encoding each byte that IsAddressByte rejects with two
// upper-case hex digits; a space becomes %20 and byte 0xE9 becomes %E9.
std::string RemoteAddress(const std::string& base, const std::string& remoteName) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string address = base;
    for (const char c : remoteName) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsAddressByte(byte)) {
            address += c;
        } else {
            address += '%';
            address += kHex[byte >> 4];
            address += kHex[byte & 0x0F];
        }
    }
    return address;
}

// Fetches request.url into request.scratchPath. result.ok is set only for a 2xx status with every
// byte written, the file closed, and the length matched where it was known; result.cancelled is
// set only for a user cancel.
DownloadResult DownloadToScratch(const DownloadRequest& request, const DownloadLimits& limits,
                                 PatchObserver& observer, const std::atomic<bool>& cancel) {
    DownloadResult result;
    // Resets the progress display for the new file before anything is logged.
    observer.SetProgressPosition(0);
    // The description download gets its own line and the config download none; every other file is
    // logged by name.
    if (request.localName == "patch.dat")
        observer.Log(texts::kCheckingForUpdates, LineStyle::Normal);
    else if (request.localName != "patch.cfg")
        observer.Log(Format(texts::kRetrieving, request.localName), LineStyle::Normal);

    EnsureCurlReady();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        observer.Log(texts::kConnectionFailed, LineStyle::Highlighted);
        return result;
    }
    // A cancel that arrived before the transfer starts costs no connection.
    if (cancel.load()) {
        curl_easy_cleanup(curl);
        observer.Log(texts::kCanceledByUser, LineStyle::Highlighted);
        result.cancelled = true;
        return result;
    }
    if (curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(kReadBufferSize)) != CURLE_OK) {
        curl_easy_cleanup(curl);
        observer.Log(texts::kCouldNotSetReadBuffer, LineStyle::Highlighted);
        return result;
    }

    Transfer transfer;
    transfer.request = &request;
    transfer.observer = &observer;
    transfer.cancel = &cancel;
    transfer.curl = curl;
    transfer.lastData = std::chrono::steady_clock::now();
    transfer.stallLimit = std::chrono::seconds(limits.stallSeconds);

    // Always from the server, never from a cache on the way; and no transfer encoding: the patch
    // files are compressed on purpose and must arrive as the server holds them.
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Only http and https are allowed, for redirects as well, so a Location header cannot move the
    // transfer to another scheme.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    // libcurl uses no signals, which it requires when used from more than one thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Quorin Updater/1.3");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Without this, the progress callback is never called, and cancel and stall detection would
    // only work while data arrives.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    CURLcode code = curl_easy_perform(curl);
    // An answer without a body never reached the body callback: look at it now.
    if (code == CURLE_OK && !transfer.begun && !Begin(transfer)) code = CURLE_WRITE_ERROR;

    // The file is closed here rather than in a callback, because libcurl may call OnBody until
    // perform returns.
    bool fileClosedOk = true;
    if (transfer.file != nullptr) {
        errno = 0;
        fileClosedOk = std::fclose(transfer.file) == 0;
        // A failed close, for example when buffered data cannot be flushed to a full disk, counts
        // as a write error unless a write had already failed.
        if (!fileClosedOk && transfer.writeError == 0) transfer.writeError = errno != 0 ? errno : EIO;
        transfer.file = nullptr;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    // Checked in order of precedence: a user cancel outranks any error it caused, then a bad
    // status or scratch failure already logged in Begin, then a disk error, a short body, a stall,
    // and finally any other curl error.
    if (transfer.cancelled) {
        observer.Log(texts::kCanceledByUser, LineStyle::Highlighted);
        result.cancelled = true;
        return result;
    }
    if (transfer.badStatus || transfer.scratchFailed) {
        result.failureText = transfer.failureText;  // logged already
        return result;
    }
    if (transfer.writeError != 0) {
        observer.Log(DiskErrorText(transfer.writeError), LineStyle::Highlighted);
        return result;
    }
    if (code == CURLE_PARTIAL_FILE ||
        (code == CURLE_OK && transfer.contentLength != 0 && transfer.contentLength != transfer.received)) {
        result.failureText = Format(texts::kDidNotFinish, request.localName);
        observer.Log(result.failureText, LineStyle::Highlighted);
        return result;
    }
    if (transfer.stalled) {
        observer.Log(texts::kConnectionTimedOut, LineStyle::Highlighted);
        return result;
    }
    if (code != CURLE_OK) {
        // A connection-stage code with no answer received gives the connection-failed text; any
        // other failure gets a text that fits its code.
        observer.Log(!transfer.begun && IsOpenFailure(code) ? texts::kConnectionFailed : InternetErrorText(code),
                     LineStyle::Highlighted);
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace updater
