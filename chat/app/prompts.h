// Small modal questions of the chat program, on the platform's dialogs so that headless runs answer
// them too.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The text typed, or nothing when cancelled.
std::optional<std::string> AskText(const std::string& title, const std::string& question, const std::string& initial = {});
// The face chosen, or nothing when cancelled.
std::optional<std::string> AskFont(const std::vector<std::string>& faces, const std::string& current);
void Tell(const std::string& title, const std::string& text);
