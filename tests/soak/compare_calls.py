#!/usr/bin/env python3
"""Compares Kelvane's calls.csv with the board's activity logs after a soak run.

usage: compare_calls.py BOARD_DIR NODES CALLS_CSV [SIMULATE_LOG [STOPPED_AT]]

The board writes one block per call to activity.N: the caller's line ("NAME [time] Node N at
SPEED"), the activities stamped with their times (the first is the signing-on one) and
"Logged off after M min"; blocks are separated by "---". A call reached the "on" state when
its block has an activity after the signing-on one. Per node, the callers of those blocks, in
order, must be the callers of calls.csv's rows for that node, in order: every call once, none
twice, none made up. A call cut short when the simulation stopped (a call with no activity
after its first menu, or a node's last call when wcctl's log shows it logged off at or after
STOPPED_AT, HH:MM:SS) may have been on for a moment between two polls: it may be missing,
never twice.
Prints the figures; exit 1 when they differ.
"""
import csv
import os
import sys


def activity_calls(board, node):
    path = os.path.join(board, "activity.%d" % node)
    if not os.path.exists(path):
        return [], 0
    with open(path, "rb") as f:
        text = f.read().decode("cp1252", errors="replace")
    on, signing_only = [], 0 # on: (name, cut short)
    for block in text.split("---\r\n"):
        lines = [l for l in block.split("\r\n") if l]
        if not lines:
            continue
        if len(lines) >= 4 and "Logged off after" in lines[-1]:
            on.append((lines[0].split(" [", 1)[0].strip().upper(), len(lines) == 4))
        else:
            signing_only += 1
    return on, signing_only


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    board, nodes, calls_csv = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    rows = {}
    total_rows = 0
    bad_rows = 0
    with open(calls_csv, newline="", encoding="utf-8") as f:
        reader = csv.reader(f)
        header = next(reader, None)
        for row in reader:
            if len(row) != 10 or not row[1].isdigit():
                bad_rows += 1
                continue
            rows.setdefault(int(row[1]), []).append(row[3].upper())
            total_rows += 1
    # The second of each node's last log-off in wcctl's log.
    last_logoff = {}
    stopped_at = sys.argv[5] if len(sys.argv) > 5 else None
    if stopped_at and len(sys.argv) > 4 and os.path.exists(sys.argv[4]):
        with open(sys.argv[4], encoding="utf-8", errors="replace") as f:
            for l in f:
                parts = l.rstrip("\n").split(" ", 3)
                if len(parts) == 4 and parts[1] == "node" and l.rstrip("\n").endswith(" logs off"):
                    last_logoff[int(parts[2].rstrip(":"))] = parts[0]
    total_on = 0
    signing_only = 0
    missing = duplicated = extra = unseen_short = 0
    differing_nodes = []
    for node in range(1, nodes + 1):
        want, signing = activity_calls(board, node)
        if want and stopped_at and last_logoff.get(node, "") >= stopped_at:
            want[-1] = (want[-1][0], True)
        signing_only += signing
        total_on += len(want)
        got = rows.get(node, [])
        j = 0
        node_differs = False
        for name, cut_short in want:
            if j < len(got) and got[j] == name:
                j += 1
            elif cut_short:
                unseen_short += 1
            else:
                missing += 1
                node_differs = True
        if j < len(got):
            node_differs = True
            names = set(n for n, _ in want)
            for name in got[j:]:
                if name in names:
                    duplicated += 1
                else:
                    extra += 1
        if node_differs:
            differing_nodes.append(node)
    for node in rows:
        if node < 1 or node > nodes:
            extra += len(rows[node])
    sim_on = None
    if len(sys.argv) > 4 and os.path.exists(sys.argv[4]):
        with open(sys.argv[4], encoding="utf-8", errors="replace") as f:
            sim_on = sum(1 for l in f if l.rstrip("\n").endswith(" is on"))
    print("calls: %d reached the on state in the activity logs%s, %d ended while signing on; "
          "%d rows in calls.csv (%d malformed)"
          % (total_on, "" if sim_on is None else " (wcctl said %d)" % sim_on, signing_only,
             total_rows, bad_rows))
    print("calls: %d missing from calls.csv, %d written twice, %d not on the board; "
          "%d nodes differ in order or content; %d cut short by the end of the simulation and "
          "not seen on" % (missing, duplicated, extra, len(differing_nodes), unseen_short))
    if differing_nodes:
        print("calls: nodes that differ: %s" % ", ".join(map(str, differing_nodes[:20])))
    ok = (not differing_nodes and bad_rows == 0 and total_on > 0 and header is not None
          and (sim_on is None or sim_on == total_on))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
