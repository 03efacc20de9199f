#!/usr/bin/env python3
"""Two and four simulators started together on one data folder, each waiting for the
store's lock as long as the game itself does: every write each one acknowledges must be
in the store afterwards, each must have acknowledged writes, and an instance that dies
or hangs is a fault. A write refused because the lock stayed taken is reported, not a
fault: that is the game's answer to a store it cannot get.
Usage: instances.py SIM_BINARY"""
import os
import sys
import tempfile
import threading
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import simdrive  # noqa: E402

WRITES = 20


def instance(binary, data_dir, n, gate, acked, refused, faults):
    sim = None
    try:
        sim = simdrive.Sim(binary, data_dir, seed=n)
        gate.wait(timeout=60)
        sim.send("boot")
        mine = 0
        for i in range(WRITES):
            for store in ("plain", "secure"):
                key = "inst%d_%d" % (n, i)
                if sim.send("set %s %s int %d" % (store, key, i)).get("ok"):
                    acked[(store, key)] = i
                    mine += 1
                else:
                    refused.append((store, key))
        if mine == 0:
            faults.append("instance %d: no write acknowledged" % n)
    except Exception as e:  # any death, hang or unreadable answer of an instance counts
        faults.append("instance %d: %s: %s" % (n, type(e).__name__, e))
        traceback.print_exc()
    finally:
        if sim is not None:
            code, err = sim.close()
            if code != 0:
                faults.append("instance %d: exit status %s%s" % (n, code, (": " + err.strip()[-300:]) if err.strip() else ""))


def main():
    binary = sys.argv[1]
    faults = []
    for count in (2, 4):
        with tempfile.TemporaryDirectory(prefix="prismaloop-instances-") as data_dir:
            gate = threading.Barrier(count)
            acked, refused, died = {}, [], []
            threads = [threading.Thread(target=instance, args=(binary, data_dir, n, gate, acked, refused, died))
                       for n in range(count)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            faults += ["%d instances: %s" % (count, d) for d in died]
            lost = []
            try:
                stored = simdrive.read_values(binary, data_dir, list(acked))
                lost = [k for k, v in acked.items() if stored[k] != v]
            except Exception as e:
                faults.append("%d instances: the store cannot be read back: %s: %s" % (count, type(e).__name__, e))
            if not acked:
                faults.append("%d instances: no write acknowledged at all" % count)
            if lost:
                faults.append("%d instances: %d acknowledged writes lost" % (count, len(lost)))
            print("%d instances: %d writes acknowledged, %d refused, %d lost, %d instance faults"
                  % (count, len(acked), len(refused), len(lost), len(died)))
    for f in faults:
        print("FAULT " + f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
