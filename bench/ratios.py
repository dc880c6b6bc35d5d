#!/usr/bin/env python3
"""Prints every speed ratio of the display and receive-path benchmarks beside its goal.

Reads the JSON files Google Benchmark wrote (one per program, run with repetitions and aggregates)
and takes the median processor time of each benchmark, so that a loaded machine's waiting is not
counted. A ratio above 1 means ours is faster than the peer, except where the goal says "at most"."""
import json
import sys


def medians(paths):
    result = {}
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            if b.get("aggregate_name") == "median" or (b.get("run_type") == "iteration" and b["run_name"] not in result):
                entry = {"cpu": b["cpu_time"], "real": b["real_time"], "unit": b.get("time_unit", "ns"),
                         "bytes_per_second": b.get("bytes_per_second"),
                         "peak_resident_MiB": b.get("peak_resident_MiB")}
                result[b["run_name"]] = entry
    return result


UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def seconds(m, name, clock="cpu"):
    """Processor time, or wall time (clock "real") for the benchmarks that time whole programs."""
    if name not in m:
        return None
    return m[name][clock] * UNIT[m[name]["unit"]]


def main(paths):
    m = medians(paths)
    rows = []

    def faster(what, ours, peer, peer_label, goal):
        """Ratio peer time / our time: how many times faster ours is; goal is a minimum."""
        t_ours, t_peer = seconds(m, ours), seconds(m, peer)
        if t_ours is None or t_peer is None:
            rows.append((what, "not measured", "", "", goal_text(goal, "at least"), ""))
            return
        ratio = t_peer / t_ours
        met = "" if goal is None else ("met" if ratio >= goal else "not met")
        rows.append((what, fmt_time(t_ours), f"{peer_label} {fmt_time(t_peer)}", f"{ratio:.2f} x",
                     goal_text(goal, "at least"), met))

    def slower(what, ours, peer, peer_label, goal, clock="cpu"):
        """Ratio our time / peer time; goal is a maximum."""
        t_ours, t_peer = seconds(m, ours, clock), seconds(m, peer, clock)
        if t_ours is None or t_peer is None:
            rows.append((what, "not measured", "", "", goal_text(goal, "at most"), ""))
            return
        ratio = t_ours / t_peer
        rows.append((what, fmt_time(t_ours), f"{peer_label} {fmt_time(t_peer)}", f"{ratio:.2f} x",
                     goal_text(goal, "at most"), "met" if ratio <= goal else "not met"))

    def rate(what, ours, peer, goal_gbs):
        if ours not in m or m[ours]["bytes_per_second"] is None:
            rows.append((what, "not measured", "", "", f">= {goal_gbs} GB/s", ""))
            return
        gbs = m[ours]["bytes_per_second"] / 1e9
        peer_text = ""
        if peer in m and m[peer]["bytes_per_second"]:
            peer_gbs = m[peer]["bytes_per_second"] / 1e9
            peer_text = f"memcpy {peer_gbs:.1f} GB/s ({gbs / peer_gbs:.3f})"
        rows.append((what, f"{gbs:.2f} GB/s", peer_text, "", f">= {goal_gbs} GB/s",
                     "met" if gbs >= goal_gbs else "not met"))

    faster("plain copy", "Blit0Opaque", "MemcpyRows", "memcpy", 0.9)
    faster("colour key", "Blit1Keyed", "SdlBlit/1", "SDL key", 1.5)
    for what, name in [("translucent (type 4)", "Blit4Translucent"), ("translucent unkeyed", "Blit4Unkeyed"),
                       ("tint (type 8)", "Blit8Tinted"), ("additive (type 16)", "Blit16Additive"),
                       ("brightness (type 32)", "Blit32Brightness"), ("average (type 1024)", "Blit1024Average")]:
        faster(what, name, "SdlBlit/2", "SDL alpha", 1.0)
    for what, name in [("silhouette (type 2)", "Blit2Silhouette"), ("shadow (type 64)", "Blit64Shadow"),
                       ("ripple (type 128)", "Blit128Ripple"), ("dissolve (type 256)", "Blit256Dissolve"),
                       ("inverted (type 512)", "Blit512Inverted"), ("darken (type 16384)", "Blit16384Darken")]:
        faster(what, name, "SdlBlit/2", "SDL alpha", None)
    faster("PC2 frame 64 x 96", "DrawPC2Frame", "SdlBlitKeyedRleFrame", "SDL RLE", 1.5)
    faster("light pass 640 x 384, three layers", "LightPassThreeLayers", "SdlColourModulatedFrame", "SDL colour mod", 4.0)
    slower("presentation 640 x 480, headless", "PresentFrame", "MemcpyFrame", "memcpy", 4.0)
    slower("world frame, village at night", "WholeFrame/0/process_time", "SdlBlitReplay/0/process_time", "SDL blit replay", 2.0)
    rate("receive path, 8192-byte reads", "BM_ReassembleAndDispatch/8192", "BM_PlainCopy/8192", 2)
    rate("receive path, 1460-byte reads", "BM_ReassembleAndDispatch/1460", "BM_PlainCopy/1460", 2)

    slower("start-up to connection, headless", "StartupToMenuFrame/iterations:5/manual_time",
           "SdlFirstFrameFloor/iterations:5/manual_time", "SDL first frame", 3.0, clock="real")

    def memory(what, name, goal_mib):
        value = m.get(name, {}).get("peak_resident_MiB")
        if value is None:
            rows.append((what, "not measured", "", "", f"<= {goal_mib} MiB" if goal_mib else "-", ""))
            return
        rows.append((what, f"{value:.1f} MiB", "", "", f"<= {goal_mib} MiB" if goal_mib else "-",
                     ("met" if value <= goal_mib else "not met") if goal_mib else ""))

    memory("peak resident memory, main menu", "MenuResidentMemory/iterations:1/manual_time", None)
    memory("peak resident memory, village", "VillageResidentMemory/iterations:1/manual_time", 48)

    header = ("what", "ours", "peer", "ratio", "goal", "")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    for r in [header] + rows:
        print("  ".join(str(v).ljust(w) for v, w in zip(r, widths)).rstrip())


def goal_text(goal, word):
    return "-" if goal is None else f"{word} {goal:g} x"


def fmt_time(t):
    if t >= 1e-3:
        return f"{t * 1e3:.2f} ms"
    if t >= 1e-6:
        return f"{t * 1e6:.1f} us"
    return f"{t * 1e9:.0f} ns"


if __name__ == "__main__":
    main(sys.argv[1:])
