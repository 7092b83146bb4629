#pragma once

// Holding a controller's worker at a chosen point, for the tests of the controllers and of the
// window.

#include "gate.h"
#include "scan_controller.h"

#include <memory>
#include <string>
#include <string_view>

namespace vazere::test {

// Makes `controller`'s next scans stop when the walk hands over `path`.
inline std::shared_ptr<Gate> hold_walk_at(ScanController& controller, const std::string& path) {
    auto gate = std::make_shared<Gate>();
    ScanHooks hooks;
    hooks.on_directory = [gate, path](std::string_view handed_over) {
        if (handed_over == path) {
            gate->wait();
        }
    };
    controller.set_hooks(std::move(hooks));
    return gate;
}

} // namespace vazere::test
