#!/usr/bin/env python3
"""Adds mutated seeds to a fuzz target's corpus where they reach new code.

The mutations are the kinds a hostile-input campaign uses: truncation at every length,
single bytes replaced with 0x00, 0xFF, 0x7F and 0x80, and chunks duplicated or removed.
Candidates go through libFuzzer's merge, which keeps only those that add coverage.

usage: tests/fuzz/mutate-seeds.py BUILD-FUZZ-DIR TARGET [TARGET ...]
"""
import os
import subprocess
import sys
import tempfile

REPLACEMENTS = (0x00, 0xFF, 0x7F, 0x80)
MAX_CANDIDATES_PER_SEED = 4000


def mutations(data):
    """Yields the mutated forms of one seed."""
    n = len(data)
    step = max(1, n // 1000)  # long seeds: every step-th position
    for length in range(0, n, step):
        yield data[:length]
    for i in range(0, n, step):
        for b in REPLACEMENTS:
            if data[i] != b:
                yield data[:i] + bytes([b]) + data[i + 1:]
    for size in (1, 2, 4, 8, 16, 64):
        for i in range(0, max(1, n - size), max(step, size)):
            chunk = data[i:i + size]
            yield data[:i + size] + chunk + data[i + size:]  # duplicated
            yield data[:i] + data[i + size:]  # removed


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    build, targets = sys.argv[1], sys.argv[2:]
    here = os.path.dirname(os.path.abspath(__file__))
    for target in targets:
        corpus = os.path.join(here, "corpus", target)
        binary = os.path.join(build, "fuzz_" + target)
        with tempfile.TemporaryDirectory() as candidates:
            count = 0
            for name in sorted(os.listdir(corpus)):
                with open(os.path.join(corpus, name), "rb") as f:
                    seed = f.read()
                for k, mutated in enumerate(mutations(seed)):
                    if k >= MAX_CANDIDATES_PER_SEED:
                        break
                    with open(os.path.join(candidates, "%s-%05d" % (name, k)), "wb") as out:
                        out.write(mutated)
                    count += 1
            before = len(os.listdir(corpus))
            subprocess.run([binary, "-merge=1", "-timeout=10", "-rss_limit_mb=2048",
                            corpus, candidates], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            print("%s: %d candidates, %d seeds added" %
                  (target, count, len(os.listdir(corpus)) - before))


if __name__ == "__main__":
    main()
