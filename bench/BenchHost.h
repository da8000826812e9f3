#pragma once
// A document host for benchmarks of document windows: default settings in a
// registry file of its own, no saving.
#include "editor/DocumentHost.h"
#include "platform/Registry.h"
#include "settings/RegData.h"

#include <string>

class BenchHost : public DocumentHost {
public:
    explicit BenchHost(const std::string& path) : registry(path), settings(&registry) { settings.SetDefaults(); }
    RegData& regData() override { return settings; }
    bool SaveDocument(TMDIChild&) override { return false; }
    bool SaveAsDialog(TMDIChild&) override { return false; }
    platform::Registry registry;
    RegData settings;
};
