#!/usr/bin/env python3
"""What a process's resident memory is made of, from /proc/PID/smaps: the
resident kB of each mapped file (grouped: wine's DLLs, wine's Unix
libraries, other libraries, the program), and of the anonymous mappings,
each by its address and size (heaps, thread stacks, DIB sections), shared
memory (wine's picture of a window, shared with the X server) apart.
  tests/windows/memory_shares.py SMAPS_FILE [PROGRAM_NAME]"""
import collections
import re
import sys

HEADER = re.compile(r'^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \S+\s*(.*)$')
SMALL_KB = 256  # anonymous mappings below this are summed as one row


def share_of(name, program):
    if not name:
        return None
    if program and name.endswith(program):
        return 'the program (' + program + ')'
    if '/SYSV' in name:
        return 'shared memory (' + name + ')'
    if '/wine/x86_64-windows/' in name:
        return "wine's DLLs"
    if '/wine/x86_64-unix/' in name:
        return "wine's Unix side"
    if name.startswith('/usr/share/wine') or '/prefix/' in name:
        return "wine's data (nls, themes)"
    if name == '[heap]':
        return "the Unix heap ([heap])"
    if name.startswith('['):
        return name
    return 'other libraries'


def main():
    program = sys.argv[2] if len(sys.argv) > 2 else ''
    shares = collections.Counter()
    anonymous = []
    current = None
    total = 0
    for line in open(sys.argv[1]):
        header = HEADER.match(line)
        if header:
            size_kb = (int(header.group(2), 16) - int(header.group(1), 16)) // 1024
            current = [header.group(1), size_kb, header.group(4).strip(), 0]
            anonymous.append(current)
            continue
        if line.startswith('Rss:'):
            current[3] += int(line.split()[1])
    small = 0
    for address, size_kb, name, rss in anonymous:
        total += rss
        share = share_of(name, program)
        if share:
            shares[share] += rss
        elif rss >= SMALL_KB:
            shares['anonymous at %s, %d kB mapped' % (address, size_kb)] += rss
        else:
            small += rss
    shares['anonymous mappings under %d kB, together' % SMALL_KB] += small
    for share, rss in shares.most_common():
        print('%8d kB  %s' % (rss, share))
    print('%8d kB  resident in all' % total)


main()
