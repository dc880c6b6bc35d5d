// datakit writes the demo installation: every file the suite reads, made procedurally, and the
// patch-server tree the updater brings it from. Each kind of content lives in its own source file,
// which registers a writer; the writers run in the order of their `order` value.
#pragma once

#include <string>

namespace datakit {

struct DemoPaths {
    std::string installation;  // the game directory the client runs in
    std::string patchTree;     // the folder an HTTP server serves to the updater
    std::string peerAccounts;  // the test peer's accounts file; empty when none is asked for
};

struct DemoWriter {
    const char* name;  // shown in the progress lines
    int order;         // lower runs first: data files before what lists them (the patch description last)
    // Returns false with a message in *error when the content could not be written.
    bool (*write)(const DemoPaths& paths, std::string* error);
};

// Called by the static registrar below; writers register themselves before main runs.
void RegisterWriter(const DemoWriter& writer);

struct WriterRegistrar {
    explicit WriterRegistrar(const DemoWriter& writer) { RegisterWriter(writer); }
};

}  // namespace datakit

// In a writer's source file:  QUORIN_DEMO_WRITER(sprites, 20, &WriteSprites);
#define QUORIN_DEMO_WRITER(id, order, function) \
    static const ::datakit::WriterRegistrar demoWriter_##id({#id, order, function})
