/*
 * Builds the files a patch server would hold, in memory, and records what a patch run reports, for
 * the updater tests. TreeWithDescription wraps a finished description in a version file and a gzip
 * copy, and MakeTree first writes a description listing each TreeFile and then adds the served
 * bytes under the names that description gives. WriteFolder and WriteFile put such a map on disk.
 * RecordingObserver keeps every callback's arguments so a test can check them once the run
 * returns.
 */
#include "patch_fixture.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "updater/crc.h"

namespace updater_test {

// Compresses in a single deflate call with Z_FINISH, which works only because the output buffer
// was sized to hold the whole result.
std::string Gzip(const std::string& bytes) {
    z_stream stream{};
    // Window bits 15 plus 16 ask zlib for a gzip header and trailer rather than a raw zlib stream,
    // the format the ".gz" remote files carry.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest possible compressed size for this input, and the 32 extra
    // bytes leave room beyond it, so one Z_FINISH call can finish the stream.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // total_out is the count actually written, so this trims the unused tail of the buffer.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// version.dat carries the protocol version and the CRC of the uncompressed description, and
// version.cfg carries the description gzip-compressed; the header's defaults give version 1.3.
Tree TreeWithDescription(const std::string& description, uint8_t major, uint8_t minor) {
    Tree tree;
    tree.description = description;
    updater::VersionFile version{major, minor, updater::Crc32(description)};
    tree.files["version.dat"] = updater::WriteVersionFile(version);
    tree.files["version.cfg"] = Gzip(description);
    return tree;
}

// Each entry is written in the order given, and `more` can append further chunks after the last
// file entry.
Tree MakeTree(const std::vector<TreeFile>& files, const std::function<void(updater::DescriptionWriter&)>& more) {
    updater::DescriptionWriter writer;
    std::map<std::string, std::string> served;
    for (const TreeFile& file : files) {
        updater::FileEntry entry;
        entry.flags = file.method;
        entry.crc = updater::Crc32(file.content);
        entry.localPath = file.localPath;
        entry.remoteName = file.remoteName;
        // With no remote name given, "Data\\Maps\\NM0.MAP" with method 1 becomes
        // "Data/Maps/NM0.MAP.gz", and a method 0 "readme.txt" stays "readme.txt".
        if (entry.remoteName.empty()) {
            entry.remoteName = file.localPath;
            std::replace(entry.remoteName.begin(), entry.remoteName.end(), '\\', '/');
            if (file.method == 1) entry.remoteName += ".gz";
        }
        writer.AddFile(entry);
        // Method 1 files are served gzip-compressed and all other methods raw, while the entry's
        // CRC is always taken over the uncompressed content.
        served[entry.remoteName] = file.method == 1 ? Gzip(file.content) : file.content;
    }
    if (more) more(writer);
    Tree tree = TreeWithDescription(writer.Bytes());
    // map::insert keeps existing keys, so a file whose remote name were version.dat or version.cfg
    // would not replace the description files.
    tree.files.insert(served.begin(), served.end());
    return tree;
}

void WriteFolder(const std::filesystem::path& folder, const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) WriteFile(folder / name, bytes);
}

// The only member written under the mutex, so lines logged from the worker thread can be read
// while a run is going on.
void RecordingObserver::Log(const std::string& line, updater::LineStyle style) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back({line, style});
}

// progressShown only ever becomes true, so it records whether any reset asked for progress to be
// shown during the run.
void RecordingObserver::ResetProgress(bool show) {
    lastPosition = 0;
    if (show) progressShown = true;
}

void RecordingObserver::SetProgressRange(uint64_t maximum) { progressMaximum = maximum; }

void RecordingObserver::SetProgressPosition(uint64_t position) {
    lastPosition = position;
    if (onPosition) onPosition(position);
}

// Each question is recorded, then the front of `answers` is used; once the queue is empty every
// further question is answered No.
bool RecordingObserver::AskRetry(const std::string& question) {
    questions.push_back(question);
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

void RecordingObserver::ReportBadCrc(const std::string& text) { badCrcReports.push_back(text); }

void RecordingObserver::RunEnded(const updater::LaunchValues& ended, bool wasClean) {
    values = ended;
    clean = wasClean;
}

// Returns a copy of the text, made under the lock, so callers can look at it while the worker
// keeps logging.
std::vector<std::string> RecordingObserver::Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> lines;
    for (const LoggedLine& line : lines_) lines.push_back(line.text);
    return lines;
}

// Failures are logged in the Highlighted style, so this picks out the error lines and keeps their
// order.
std::vector<std::string> RecordingObserver::Errors() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> lines;
    for (const LoggedLine& line : lines_)
        if (line.style == updater::LineStyle::Highlighted) lines.push_back(line.text);
    return lines;
}

// Searches a fresh copy from Lines(), so each call sees the lines logged up to that moment.
bool RecordingObserver::HasLine(const std::string& text) const {
    const std::vector<std::string> lines = Lines();
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

}  // namespace updater_test
