// The engine of the shipped program: this build holds no binding for the WebView2 runtime, so
// every webview it is asked for fails with that text.
#include "win32/engine.hpp"

namespace shell::win32 {
namespace {

constexpr char kNoBinding[] = "This build holds no binding for the WebView2 runtime";

class UnboundEngine final : public Engine {
  public:
    void create_webview(const EngineWebviewRequest&, EngineWebviewEvents,
                        EngineWebviewCreated created) override {
        created(platform::fail(kNoBinding));
    }
};

}  // namespace

std::unique_ptr<Engine> make_engine() {
    return std::make_unique<UnboundEngine>();
}

}  // namespace shell::win32
