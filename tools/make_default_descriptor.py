#!/usr/bin/env python3
"""Writes the built-in default descriptor, resources/default.bin.

    python3 tools/make_default_descriptor.py [output]     (default: resources/default.bin)

The build does not run this; the file it writes is committed. The output is the same on every run and every
machine: all arithmetic is on integers and the random choices come from a fixed-seed generator defined below,
not from the `random` module, whose algorithms may change between Python versions.

What the data is made of:
- RUNS lays out the identifier space. A run is a span of sample identifiers of one category that a set of PAC
  entries use; the run takes `count` identifiers from the span, always its first and last. An identifier used
  by more than one entry belongs to a run with several entries.
- An entry's records are its runs by ascending category, then by identifier. Within a category block the
  subID counts up from 0, and sampleID = base + subID with one base per stretch of nearby identifiers; a run
  far from the previous one (typically one shared with another entry) starts a new base.
- Item sizes in the archive, and so the offsets, are drawn per entry around a typical size; looped samples
  are longer, and their loop end never passes the sample's length (16-bit mono frames after a 64-byte
  header). OFFSET_PINS, LOOP_PINS and UNLOOPED_PINS fix the records the data is known to hold and the
  extremes of its loop points.
"""

import struct
import sys
from pathlib import Path

SEED = 0x5DE7_2026
DESCRIPTION = b"Default Sampledex"

# name, number of looped samples, typical item size in bytes
ENTRIES = [
    ("ancient.pac", 21, 32_000),
    ("boss01.pac", 3, 90_000),
    ("boss02.pac", 5, 90_000),
    ("boss03.pac", 10, 80_000),
    ("boss04.pac", 12, 85_000),
    ("cave.pac", 21, 40_000),
    ("city.pac", 4, 70_000),
    ("common.pac", 8, 26_000),
    ("duel01.pac", 12, 38_000),
    ("duel02.pac", 11, 38_000),
    ("forest.pac", 15, 42_000),
    ("machine.pac", 16, 36_000),
    ("beach.pac", 20, 44_000),
    ("boss05.pac", 5, 95_000),
    ("boss06.pac", 21, 100_000),
    ("boss07.pac", 4, 90_000),
    ("boss08.pac", 4, 90_000),
    ("jungle.pac", 22, 41_000),
    ("ruin.pac", 15, 39_000),
    ("ship.pac", 15, 43_000),
    ("tower.pac", 27, 37_000),
    ("water.pac", 17, 45_000),
    ("wilds.pac", 17, 40_000),
    ("crater.pac", 17, 40_000),
    ("desert.pac", 24, 40_000),
    ("boss09.pac", 1, 180_000),
]

# category, first identifier, last identifier, identifiers used, the entries that use them
RUNS = [
    (0, 1, 34, 34, ["common"]),
    (1, 35, 134, 98, ["common"]),
    (2, 135, 184, 50, ["common"]),
    # The area sounds: the arenas share a common set, neighbouring areas borrow from each other.
    (3, 185, 201, 17, ["forest", "ruin", "duel01", "duel02"]),
    (3, 202, 208, 7, ["ruin", "duel01", "duel02"]),
    (3, 209, 236, 24, ["ship"]),
    (3, 237, 292, 32, ["cave"]),
    (3, 293, 304, 10, ["machine", "cave"]),
    (3, 305, 330, 23, ["machine"]),
    (3, 331, 350, 14, ["forest"]),
    (3, 351, 361, 8, ["forest", "ruin"]),
    (3, 362, 395, 20, ["ruin", "duel01", "duel02"]),
    (3, 396, 407, 7, ["ruin"]),
    (3, 408, 421, 8, ["duel01", "duel02"]),
    (3, 422, 439, 7, ["duel01"]),
    (3, 440, 458, 7, ["duel02"]),
    (3, 459, 517, 48, ["ancient"]),
    (3, 518, 524, 7, ["ancient", "cave"]),
    (3, 525, 531, 7, ["beach", "jungle"]),
    (3, 532, 596, 46, ["tower"]),
    (3, 597, 630, 18, ["water"]),
    (3, 631, 672, 30, ["water", "ship"]),
    (3, 673, 700, 16, ["tower", "jungle"]),
    (3, 701, 736, 24, ["jungle", "tower", "beach"]),
    (3, 737, 766, 22, ["jungle"]),
    (3, 767, 787, 15, ["beach"]),
    # The bosses; boss04 reuses the end of boss06's set.
    (3, 788, 806, 19, ["boss01"]),
    (3, 807, 825, 19, ["boss02"]),
    (3, 826, 860, 35, ["boss03"]),
    (3, 861, 921, 45, ["boss04"]),
    (3, 922, 942, 21, ["boss05"]),
    (3, 948, 990, 43, ["boss06"]),
    (3, 991, 998, 8, ["boss06", "boss04"]),
    (3, 999, 1024, 26, ["boss07"]),
    (3, 1025, 1046, 22, ["boss08"]),
    (4, 1047, 1056, 8, ["city"]),
    (4, 1057, 1066, 9, ["forest", "ruin"]),
    (4, 1067, 1082, 16, ["forest"]),
    (4, 1083, 1097, 13, ["cave"]),
    (4, 1098, 1112, 13, ["cave", "machine"]),
    (4, 1113, 1136, 11, ["machine"]),
    (4, 1137, 1165, 25, ["ancient"]),
    (4, 1166, 1190, 17, ["ship"]),
    (4, 1191, 1211, 6, ["ship", "water"]),
    (4, 1212, 1232, 21, ["jungle"]),
    (4, 1233, 1246, 14, ["jungle", "water", "tower"]),
    (4, 1247, 1265, 8, ["water"]),
    (4, 1266, 1284, 8, ["water", "tower"]),
    (4, 1285, 1295, 5, ["tower"]),
    (4, 1296, 1319, 8, ["tower", "beach"]),
    (4, 1320, 1355, 27, ["beach"]),
    (4, 1356, 1367, 12, ["ruin", "duel01", "duel02"]),
    (4, 1368, 1368, 1, ["ruin"]),
    (4, 1369, 1373, 5, ["duel01"]),
    (4, 1374, 1388, 4, ["duel02"]),
    (5, 1391, 1423, 32, ["common"]),
    (6, 1424, 1471, 48, ["boss06"]),
    (3, 1472, 1532, 61, ["wilds"]),
    (4, 1533, 1562, 30, ["wilds"]),
    (3, 1563, 1623, 61, ["crater"]),
    (4, 1624, 1653, 30, ["crater"]),
    (3, 1654, 1709, 56, ["desert"]),
    (4, 1710, 1747, 38, ["desert"]),
    (3, 1748, 1791, 44, ["boss09"]),
]

# Identifiers a run must take besides its first and last: ancient.pac opens with nine consecutive samples.
FORCED_IDS = {(3, 459): range(459, 468)}

# A new base starts when the next identifier of a block is further than this from the previous one.
SAME_BASE_DISTANCE = 16

# entry: {record index: offset}
OFFSET_PINS = {
    "ancient.pac": {1: 9248, 8: 239680},
    "common.pac": {34: 882272},
    "boss06.pac": {51: 5127936},
    "boss09.pac": {43: 7861088},
}

# (entry, record index): (startLoop, endLoop); also the extremes of the data's loop points.
LOOP_PINS = {
    ("ancient.pac", 8): (7872, 43965),
    ("city.pac", 0): (576, 60287),
    ("boss09.pac", 43): (0, 52728),
    ("water.pac", 20): (256, 3984),
    ("crater.pac", 70): (62821, 118944),
    ("desert.pac", 80): (40512, 159247),
}
# Records known not to loop.
UNLOOPED_PINS = {("ancient.pac", 0), ("ancient.pac", 1), ("common.pac", 34), ("boss06.pac", 51)}

# Loop points drawn at random stay strictly inside the pinned extremes.
RANDOM_END_LOOP = (4096, 150_000)
RANDOM_START_LOOP_MAX = 60_000
ITEM_HEADER = 64


class SplitMix64:
    """A small, fully specified random number generator."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        return z ^ (z >> 31)

    def below(self, n):
        return self.next() % n

    def between(self, lo, hi):
        return lo + self.below(hi - lo + 1)

    def choose(self, items, k):
        """k of the items, chosen at random, in ascending order."""
        pool = list(items)
        for i in range(k):
            j = i + self.below(len(pool) - i)
            pool[i], pool[j] = pool[j], pool[i]
        return sorted(pool[:k])


def run_identifiers(rng, category, first, last, count):
    """The identifiers a run takes: its first and last, the forced ones, the rest at random in between."""
    taken = {first, last} | set(FORCED_IDS.get((category, first), ()))
    free = [i for i in range(first + 1, last) if i not in taken]
    return sorted(taken | set(rng.choose(free, count - len(taken))))


def category_blocks(rng):
    """entry stem -> {category: ascending identifiers}."""
    blocks = {}
    for category, first, last, count, members in RUNS:
        ids = run_identifiers(rng, category, first, last, count)
        for member in members:
            blocks.setdefault(member, {}).setdefault(category, []).extend(ids)
    return {stem: {c: sorted(ids) for c, ids in cats.items()} for stem, cats in blocks.items()}


def sub_ids(ids):
    """subIDs for a block: the identifier's distance from the block's base, a new base after a far jump."""
    subs = [0]
    for previous, current in zip(ids, ids[1:]):
        distance = current - previous
        subs.append(subs[-1] + (distance if distance <= SAME_BASE_DISTANCE else 1))
    assert subs[-1] <= 0xFF, "subID is 8-bit"
    return subs


def item_units(rng, typical, looped):
    """An item's size in 32-byte units: skewed towards short items, looped ones twice as long."""
    mean = typical // 32
    spread = rng.between(1, 64) * rng.between(1, 64)  # averages about 1056
    units = mean // 4 + 3 * mean * spread // (4 * 1056)
    return units * (2 if looped else 1)


def pin_offsets(units, pins):
    """Scales the item sizes before each pinned offset so that the offset comes out exactly."""
    start_index, start_offset = 0, 0
    for index, offset in sorted(pins.items()):
        target = (offset - start_offset) // 32
        segment = units[start_index:index]
        weight = sum(segment)
        scaled = [u * target // weight for u in segment[:-1]]
        units[start_index:index] = scaled + [target - sum(scaled)]
        start_index, start_offset = index, offset
    return start_index  # sizes from here on are free


def loop_points(rng, frames):
    highest = min(RANDOM_END_LOOP[1], frames)
    end = rng.between(min(max(RANDOM_END_LOOP[0], frames // 2), highest), highest)
    start = 0 if rng.below(10) < 3 else rng.between(0, min(RANDOM_START_LOOP_MAX, end - 256))
    return start, end


def frames_of(units):
    return (units * 32 - ITEM_HEADER) // 2


def entry_records(rng, name, looped_count, typical, blocks):
    cats = sorted(blocks)
    ids = [(c, i, s) for c in cats for i, s in zip(blocks[c], sub_ids(blocks[c]))]
    count = len(ids)

    pinned_loops = {i for (e, i) in LOOP_PINS if e == name}
    eligible = [i for i in range(count) if i not in pinned_loops and (name, i) not in UNLOOPED_PINS]
    looped = pinned_loops | set(rng.choose(eligible, looped_count - len(pinned_loops)))

    units = [item_units(rng, typical, i in looped) for i in range(count)]
    first_free = pin_offsets(units, OFFSET_PINS.get(name, {}))

    loops = {}
    for i in sorted(looped):
        if (name, i) in LOOP_PINS:
            loops[i] = LOOP_PINS[(name, i)]
            needed = (2 * loops[i][1] + ITEM_HEADER + 31) // 32
            if units[i] < needed:
                assert i >= first_free, f"{name} record {i}: a pinned size is too short for its loop"
                units[i] = needed + rng.between(0, 64)
        else:
            assert frames_of(units[i]) >= RANDOM_END_LOOP[0], f"{name} record {i}: too short to loop"
            loops[i] = loop_points(rng, frames_of(units[i]))

    records, offset = [], 0
    for i, (category, sample_id, sub_id) in enumerate(ids):
        start, end = loops.get(i, (0, 0))
        records.append((sample_id, category, sub_id, int(i in looped), offset, start, end))
        offset += units[i] * 32
    return records


def image(entries):
    table_end = 48 + 4 * len(entries)
    first_record = (table_end // 32 + 1) * 32
    body, offsets = bytearray(), []
    for name, records in entries:
        offsets.append(first_record + len(body))
        body += struct.pack("<I32s", len(records), name.encode())
        for record in records:
            body += struct.pack("<IBBHIII", *record)
    head = struct.pack("<4sI40s", b"SDEX", len(entries), DESCRIPTION)
    head += struct.pack(f"<{len(offsets)}I", *offsets)
    data = head.ljust(first_record, b"\0") + body
    return data.ljust((len(data) // 16 + 1) * 16, b"\0")


def main():
    repository = Path(__file__).resolve().parent.parent
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else repository / "resources" / "default.bin"
    rng = SplitMix64(SEED)
    blocks = category_blocks(rng)
    entries = [(name, entry_records(rng, name, looped, typical, blocks[name.removesuffix(".pac")]))
               for name, looped, typical in ENTRIES]
    data = image(entries)
    output.write_bytes(data)
    print(f"{output}: {len(data)} bytes, {sum(len(r) for _, r in entries)} samples")


if __name__ == "__main__":
    main()
