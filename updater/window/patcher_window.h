// The updater's window: the log, the progress bar, Play / Options / Website / Cancel, and the
// close sequence that lets the worker finish its current block before the window goes away.
// Controls carry object names ("log", "progress", "play", "options", "website", "cancel") so tests
// and accessibility tools find them.
#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "updater/patch_run.h"

class QProgressBar;
class QPushButton;
class QTextEdit;

class PatcherWindow : public QWidget {
public:
    PatcherWindow(const updater::PatchSettings& settings, const updater::LaunchValues& initial);
    ~PatcherWindow() override;

    // Starts the worker thread with the patch run.
    void Start();

    updater::SharedFlags& Flags() { return flags_; }
    const updater::LaunchValues& Values() const { return values_; }

    // Called on the window thread with what the worker reports.
    void AppendLine(const std::string& line, updater::LineStyle style);
    void ResetProgress(bool show);
    void SetProgressRange(uint64_t maximum);
    void SetProgressPosition(uint64_t position);
    bool AskRetry(const std::string& question);
    void ReportBadCrc(const std::string& text);
    void RunEnded(const updater::LaunchValues& values, bool clean);

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Relay;

    void OnPlay();
    void OnOptions();
    void OnWebsite();
    void OnCancel();
    void ShowStop(const char* text);

    updater::PatchSettings settings_;
    updater::LaunchValues values_;
    updater::SharedFlags flags_;
    std::unique_ptr<Relay> relay_;
    std::thread worker_;
    std::thread closer_;
    uint64_t progressMaximum_ = 0;
    int progressShift_ = 0;
    bool waitCursor_ = false;

    QTextEdit* log_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* play_ = nullptr;
    QPushButton* options_ = nullptr;
    QPushButton* website_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
