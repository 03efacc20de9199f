#!/usr/bin/env python3
"""Two and four simulators started together on one data folder: every write each one
acknowledges must be in the store afterwards, and each must have been able to write.
Usage: instances.py SIM_BINARY"""
import os
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import simdrive  # noqa: E402

WRITES = 20
# SQLite's lock is not fair and each commit waits for the disk: on a busy machine one
# instance can wait out all the others' writes, longer than the game's own 2 s. The
# instances here may wait as long as all the writes take, so that what is checked is
# that they wait for each other rather than fail.
STORE_WAIT_MS = 120000


def instance(binary, data_dir, n, gate, acked, refused):
    sim = simdrive.Sim(binary, data_dir, seed=n, extra=["--store-wait", str(STORE_WAIT_MS)])
    gate.wait()
    try:
        sim.send("boot")
        for i in range(WRITES):
            for store in ("plain", "secure"):
                key = "inst%d_%d" % (n, i)
                if sim.send("set %s %s int %d" % (store, key, i)).get("ok"):
                    acked[(store, key)] = i
                else:
                    refused.append((store, key))
    finally:
        sim.close()


def main():
    binary = sys.argv[1]
    faults = []
    for count in (2, 4):
        with tempfile.TemporaryDirectory(prefix="prismaloop-instances-") as data_dir:
            gate = threading.Barrier(count)
            acked, refused = {}, []
            threads = [threading.Thread(target=instance, args=(binary, data_dir, n, gate, acked, refused))
                       for n in range(count)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            stored = simdrive.read_values(binary, data_dir, list(acked))
            lost = [k for k, v in acked.items() if stored[k] != v]
            if lost:
                faults.append("%d instances: %d acknowledged writes lost" % (count, len(lost)))
            if refused:
                faults.append("%d instances: %d writes refused, e.g. %s %s" % (count, len(refused), *refused[0]))
            print("%d instances: %d writes acknowledged, %d refused, %d lost" % (count, len(acked), len(refused), len(lost)))
    for f in faults:
        print("FAULT " + f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
