// Fuzz target: every server answer the game reads: the progress and hint servers'
// answers, the level server's count, and the social graph's documents.
#include "protocol/answers.h"
#include "social/graph_json.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    (void)proto::readFetchAnswer(body);
    (void)proto::readSpendAnswer(body);
    (void)proto::readExchangeAnswer(body);
    (void)proto::readLevelCountAnswer(body);
    (void)social::JsonObject::parse(body);
    return 0;
}
