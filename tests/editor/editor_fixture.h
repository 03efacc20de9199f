// The editor's scenes driven through the simulator on in-memory services, with the
// default grid resource, and small helpers to read the grid and the records.
#pragma once

#include "platform/file_resources.h"
#include "support/sim_test.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace test {

struct EditorTest : SimTest {
    // The shipped resources: the default grid and both translation tables.
    plat::FileResources shipped;
    void SetUp() override;

    nlohmann::json json(const std::string& line) { return nlohmann::json::parse(run(line)); }
    // The tag of cell "c.r".
    std::string tag(int c, int r);
    // The 36 tags, column by column.
    std::vector<std::string> tags();
    // The stored working-level record, or null when absent.
    nlohmann::json stored() { return json("get plain EditorScript")["value"]; }
    // Opens the editor and lets its first frames run.
    void openEditor();
    // Picks the strip item of that selected value by clicking it and letting it slide in.
    void pick(int item);
    // Paints every cell with a plain colour by the plain store record and reopens the editor.
    void storeAndOpen(const std::string& record);
    // Notices shown since the last call.
    std::vector<std::string> notices();
    // How many times a state played on an object.
    int plays(const std::string& path, const std::string& state);
};

// A record of 36 codes (given column by column as one string of digits 0-4, or as a list)
// and a count.
std::string record(const std::vector<int>& codes, const std::string& count);
std::string uniform(int code, const std::string& count);

}  // namespace test
