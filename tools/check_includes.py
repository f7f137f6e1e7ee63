#!/usr/bin/env python3
"""Refuses includes of a target's private headers from outside that target.

Usage: check_includes.py ROOT RULES STAMP

RULES holds one rule per line, "folder<TAB>pattern<TAB>shared": a header of the
tree whose path matches folder/pattern ("*" within one folder, "**/" for any
depth of sub-folders) is private to folder. Only sources under folder/,
tests/folder/ and bench/folder/ may include it, and those of the comma-separated
shared folders (other folders of the same target), with their tests and
benchmarks. The fuzz targets under tests/fuzz/ may include any of them: they
reach every reader where it is.

The router's includes also run one way: no two of its modules (a header
with its source) include each other, and no layer includes one above it
(router/engine below router/algorithms below router/passes).

Every offending include is named with its file and line (a pair of modules
by their names); the exit status is 1 when there is one, and STAMP is written
only when there is none.
"""
import itertools
import os
import re
import sys

SOURCE_DIRS = ("platform", "frame", "layout", "post", "router", "tests", "bench")
SUFFIXES = (".cpp", ".h", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ONE_WAY = "router/"
LAYERS = ("router/engine/", "router/algorithms/", "router/passes/")


def read_rules(path):
    rules = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line:
                fields = line.split("\t")
                folder, pattern = fields[0], fields[1]
                shared = [f for f in (fields[2] if len(fields) > 2 else "").split(",") if f]
                rules.append((folder, pattern_regex(pattern), shared))
    return rules


def pattern_regex(pattern):
    out = ""
    i = 0
    while i < len(pattern):
        if pattern.startswith("**/", i):
            out += "(?:[^/]+/)*"
            i += 3
        elif pattern[i] == "*":
            out += "[^/]*"
            i += 1
        else:
            out += re.escape(pattern[i])
            i += 1
    return re.compile(out + r"\Z")


def owner(header, rules):
    for folder, regex, shared in rules:
        if header.startswith(folder + "/") and regex.match(header[len(folder) + 1:]):
            return folder, shared
    return None


def allowed(source, folders):
    if source.startswith("tests/fuzz/"):
        return True
    return any(source.startswith(prefix + folder + "/")
               for folder in folders for prefix in ("", "tests/", "bench/"))


def module(path):
    return path.rsplit(".", 1)[0]


def layer_above(source, header):
    """True when the header lies in a router layer above the source's."""
    for low, high in itertools.combinations(LAYERS, 2):
        if source.startswith(low) and header.startswith(high):
            return True
    return False


def mutual_includes(includes):
    """Pairs of router modules that include each other."""
    for a, b in itertools.combinations(sorted(includes), 2):
        if b in includes[a] and a in includes[b]:
            yield f"{a} and {b} include each other"


def main(argv):
    root, rules_path, stamp = argv[1], argv[2], argv[3]
    rules = read_rules(rules_path)
    faults = []
    includes = {}  # router module -> the modules it includes
    for top in SOURCE_DIRS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SUFFIXES):
                    continue
                path = os.path.join(dirpath, name)
                source = os.path.relpath(path, root)
                with open(path, encoding="latin-1") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        if source.startswith(ONE_WAY):
                            includes.setdefault(module(source), set()).add(module(m.group(1)))
                            if layer_above(source, m.group(1)):
                                faults.append(f"{source}:{number}: includes {m.group(1)}, a layer above it")
                        found = owner(m.group(1), rules)
                        if not found:
                            continue
                        folder, shared = found
                        if not allowed(source, [folder] + shared):
                            faults.append(f"{source}:{number}: includes {m.group(1)}, "
                                          f"which is private to {folder}/")
    faults += mutual_includes({m: i - {m} for m, i in includes.items()})
    if faults:
        print("\n".join(faults), file=sys.stderr)
        return 1
    with open(stamp, "w", encoding="utf-8") as f:
        f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
