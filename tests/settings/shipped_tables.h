// The translation tables as shipped, and a fixture whose resources hold them.
#pragma once

#include "flow_fixture.h"

#include <string>

namespace test {

// The text of resources/NAME.json.
[[nodiscard]] std::string shippedResource(const std::string& name);

struct Texts : FlowFixture {
    void SetUp() override;
    // A new run of the app on a device set to `language`.
    void newRun(const std::string& language);
};

}  // namespace test
