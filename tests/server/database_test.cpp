// The storage layer under concurrent writers: each write stands or falls alone.
#include "server_fixture.h"

#include <atomic>
#include <barrier>

namespace {

using namespace test;

// The writers fall into three groups by i % 3: 0 commits, 1 throws an exception of its own after
// its insert, 2 is refused by the database. With 60 writers that is 20 of each.
TEST_P(ServerTest, ConcurrentWritesThatFailUndoOnlyThemselves) {
    start();
    server.reset();
    auto db = srv::openAndMigrate(database->address());
    // The levels refer to a device, so this row must exist before the writers start.
    db->write([](srv::Connection& c) {
        c.query("INSERT INTO devices (deviceid, step, registered) VALUES ('dev-db', 1, 0)");
    });
    constexpr int kWriters = 60;
    std::atomic<int> refused{0}, constraint{0};
    std::barrier together(kWriters);
    std::vector<std::thread> threads;
    for (int i = 0; i < kWriters; ++i)
        threads.emplace_back([&, i] {
            together.arrive_and_wait();
            try {
                db->write([&](srv::Connection& c) {
                    c.query("INSERT INTO device_levels (deviceid, name, record, added) VALUES (?, ?, ?, 0)",
                            {std::string("dev-db"), "level " + std::to_string(i), std::string("r")});
                    // Thrown after the insert, so there is a row to undo. write has to roll back
                    // and pass the exception on to the thread.
                    if (i % 3 == 1) throw std::runtime_error("refused after writing");
                    if (i % 3 == 2)  // a reference to no device: the database refuses it
                        c.query("INSERT INTO device_levels (deviceid, name, record, added) VALUES ('none', 'x', 'y', 0)");
                });
            } catch (const srv::DatabaseError&) {
                // DatabaseError is caught ahead of runtime_error, so a refusal by the database is
                // not counted among the writers' own.
                ++constraint;
            } catch (const std::runtime_error&) {
                ++refused;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(refused, kWriters / 3);
    EXPECT_EQ(constraint, kWriters / 3);
    // More than 20 rows would mean a failed write left its first insert behind, fewer that a
    // rollback took another writer's row.
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM device_levels"), kWriters / 3);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM device_levels WHERE deviceid = 'none'"), 0);
}

}  // namespace
