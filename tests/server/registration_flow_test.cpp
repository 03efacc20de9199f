// The success panel's registration against the reference level server, through the
// game's own HTTP client: the default document once, the level count the server holds,
// and a wrong key refused with the panel given back.
#include "server_fixture.h"

#include "app/scenes.h"
#include "editor/quit_editor.h"
#include "engine/engine.h"
#include "engine/memory_services.h"
#include "engine/primitives.h"
#include "engine/shared_value.h"
#include "platform/curl_http.h"
#include "server/accounts.h"

#include <chrono>
#include <thread>

namespace {

struct Device : eng::MemoryServiceSet {
    eng::MemorySettings settings;
    plat::CurlHttp http;
    std::unique_ptr<eng::Engine> engine;

    explicit Device(const std::string& base) {
        settings.values = {{"level_server", base}, {"connectivity_probe", base + "/probe.html"}};
        for (const auto& [name, value] : test::kKeys) settings.values[name] = value;
        eng::Services s = newRun();
        s.settings = &settings;
        s.http = &http;
        engine = std::make_unique<eng::Engine>(s);
        app::registerGameScenes(*engine);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame(1.0 / 60);
    }
    // Opens the won try's panel and starts the registration; runs until `scene` is
    // active or the panel is usable again, at most 10 s of real time.
    std::string registerOnce() {
        std::string record;
        for (int k = 0; k < 36; ++k) record += "1,";
        plain.setString("EditorScript", record + "3");
        engine->loadScene("EditorGame");
        frames(3);
        eng::GameObject* canvas = engine->find("CanvasQuit");
        if (!canvas || !canvas->get<game::QuitEditor>()) return "no panel";
        canvas->get<game::QuitEditor>()->WaitAnimSendButton2();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            frames(1);
            if (engine->activeScene() == "SaveLevel") return "SaveLevel";
            if (!platform.notices.empty()) return platform.notices.back();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return "no end within 10 s";
    }
};

TEST(RegistrationFlow, AgainstTheReferenceServer) {
    test::TestDatabase db(test::Backend::SQLite);
    test::RunningServer server(db.address());
    Device device(server.base());

    ASSERT_EQ(device.registerOnce(), "SaveLevel");
    const std::string document = device.secure.getString("PlayerLevels");
    EXPECT_EQ(document.rfind("{\"Levels\":{\"1\":[null]", 0), 0u) << document;
    EXPECT_EQ(device.secure.getInt("NbrLvlPlayer"), 0);

    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(srv::addLevel(server.db(), device.platform.device, "Niveau", "1,1,1", 1700000000 + n));
    device.secure.setString("PlayerLevels", "{\"Levels\":{\"1\":[\"kept\"]}}");
    ASSERT_EQ(device.registerOnce(), "SaveLevel");
    EXPECT_EQ(device.secure.getInt("NbrLvlPlayer"), 3);
    EXPECT_EQ(device.secure.getString("PlayerLevels"), "{\"Levels\":{\"1\":[\"kept\"]}}");

    // A key the server does not hold: refused, the count as it was, the panel usable.
    device.settings.values["registration_key_first"] = "nope";
    device.secure.setInt("NbrLvlPlayer", 9);
    EXPECT_EQ(device.registerOnce(), "Vérifiez votre connection");
    EXPECT_EQ(device.engine->activeScene(), "EditorGame");
    EXPECT_EQ(device.secure.getInt("NbrLvlPlayer"), 9);
    eng::GameObject* save = device.engine->find("CanvasQuit/Succes/SaveButton");
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->get<eng::Button>()->interactable);
}

}  // namespace
