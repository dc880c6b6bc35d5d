// A click area that runs an action. The windows' pictures carry the captions, so it draws nothing.
#pragma once

#include <functional>
#include <utility>

#include "ui/controls.h"

namespace guilds {

class ActionButton : public ui::Button {
public:
    ActionButton(ui::Window* parent, const ui::Region& rectangle, std::function<void()> action)
        : ui::Button(parent, rectangle), action(std::move(action)) {}
    void OnClick() override {
        if (action) action();
    }
    std::function<void()> action;
};

}  // namespace guilds
