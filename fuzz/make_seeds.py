#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/ (small files, kept in
the tree). Inputs of several files put a line "%%" between them. Run from anywhere; existing
seeds of the same name are replaced, others (reproducers of findings) are left alone."""
import io
import os
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")
SEP = b"\n%%\n"


def data(name):
    with open(os.path.join(DATA, name), "rb") as f:
        return f.read()


def put(target, name, payload):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(payload if isinstance(payload, bytes) else payload.encode("cp1252"))


def record(size, ints=(), texts=()):
    b = bytearray(size)
    for off, v in ints:
        struct.pack_into("<i", b, off, v)
    for off, width, t in texts:
        raw = t.encode("cp1252")[: width - 1]
        b[off:off + len(raw)] = raw
    return bytes(b)


# common/Text
for i, t in enumerate(["12/31/99", "1-2-2026", "(0.05)", "-12.34", "2147483647", "21474836.48", "(21474836.48)",
                       "007", "3.", "", "12.31.1999", "a/b/c"]):
    put("fuzz_text", f"seed{i}", t)

# line lists
for name in ["profs.dat", "Sounds.dat", "wcxrtype.dat", "usrListFlds.dat"]:
    put("fuzz_text_lines", name, data(name))
put("fuzz_text_lines", "mixed", b"one\r\ntwo\nthree\r\n\r\nlast")

# profile files
put("fuzz_profile", "plsetup.cfg",
    "; board\r\n[General]\r\nSysopName=Dana Whitfield\r\nBBSName=Night Owl BBS\r\nwcHomeDir=/srv/wildcat/\r\n"
    "[NewUser]\r\nHighlight=0x1\r\nHighlightChar=\"*\"\r\nProfile=New User\r\n"
    "[ToolBar Applications]\r\nApp1=/usr/bin/xterm\r\nParams1=\r\n")
put("fuzz_profile", "dupes.ini", "[a]\nk=1\nK=2\n[A]\nk=3\nno equals here\n  x  =  \" y \"  \n#c\n[b]\n=v\nz=;t\n")

# pl_usr.dat
extra = lambda ex, uid, c="": record(636, [(0, ex), (4, uid)], [(63, 8, "28800"), (181, 80, c)])
put("fuzz_extra_records", "three", extra(1, 1, "first") + extra(2, 4) + extra(3, 9, "gone"))
put("fuzz_extra_records", "dupes_and_tail", extra(1, 2) + extra(2, 2, "second") + extra(3, -1) + b"\x01" * 100)

# pl_last.N and pl_last.all
last = lambda pos, uid: record(132, [(0, pos), (8, uid), (16, 1)], [(84, 8, "28800"), (92, 10, "14:05")])
put("fuzz_last_callers", "full", b"".join(last(i, i % 7) for i in range(1, 11)) + SEP + b"".join(
    last(i, 3) for i in range(1, 4)))
put("fuzz_last_callers", "short", last(1, 2) + b"\0" * 7 + SEP)

# defs.dat and usrItemList.dat
put("fuzz_user_lists", "shipped", data("defs.dat") + SEP + data("usrItemList.dat"))
put("fuzz_user_lists", "odd", b"sex=[N/A][Male\r\nEditor=[]]\r\n=[x]\r\nHelpLevel\r\n" + SEP + b"Extra Record Number\n\n")

# report definitions
put("fuzz_report_definition", "report1.dat",
    "Callers\r\nEvery caller with a phone\r\nnone\r\nSecurity Level\r\nis more than\r\n10\r\nUser Name\r\n"
    "Data Phone\r\nExtra Record Number\r\n")
put("fuzz_report_definition", "text_match", "T\r\n\r\nnone\r\nUser Name\r\nis less than\r\nM\r\n\r\nUser Name\r\n")

# activity search: name, logon time, log
log = ("Some noise line\n---\nUSER TWO [ 14:05 ] connected\nread mail\nleft\n---\n"
       "USER TWO [ 14:06 ] second call\nfiles\n---\nunfinished")
put("fuzz_activity_search", "found", "User Two" + SEP.decode() + "2:05 PM" + SEP.decode() + log)
put("fuzz_activity_search", "name_only", "User Two" + SEP.decode() + SEP.decode() + log.replace("\n", "\r\n"))

# logon times
for i, t in enumerate(["14:05", "2:05 PM", "12:30AM", "12:00 pm", "9.5", "", "99:99", "1:2:3 A"]):
    put("fuzz_normalize_time", f"seed{i}", t)

# QRACFG: dozera.cfg, Keywords.lst, the five lists
cfg = "\r\n".join(["Today's Callers", "/srv/dozera/", "1", "REALNAME", "TIMEON", "LOCAL", "none", "none",
                   "/srv/dozera/single.bbs", "none", "none", "none", "none", "none", "10", "; comment"]) + "\r\n"
put("fuzz_quorra", "full", cfg + SEP.decode() + "IF X\r\nTHEN Y\r\n" + SEP.decode() + "10\r\n20\r\n" + SEP.decode()
    + "John Doe\r\n" + SEP.decode() + "bad\r\n" + SEP.decode() + "worse\r\n" + SEP.decode() + "99\r\n")
put("fuzz_quorra", "bare", "\n" * 15)

# install.ini
put("fuzz_install_ini", "install.ini",
    "[Project]\r\nMacroDB=setupdata.mac\r\nFileDB=setupdata.fil\r\nAppTitle=Trundle\r\nAppVersion=1.0\r\n"
    "AppToRunDIR=C:\\Apps\\Trundle\\\r\nAppToRun=trundle.exe\r\nAppInfoFile=info.rtf\r\nAppAcceptButton=1\r\n"
    "useDunzip=1\r\n")
put("fuzz_install_ini", "escape", "[Project]\nMacroDB=..\\x.mac\nFileDB=sub\\..\\..\\f\nAppInfoFile=/etc/passwd\n")

# macro database, file database, uninstall file
macro = lambda n, name, d, rel=0: record(840, [(0, n)], [(16, 41, name), (57, 261, d)])[:13] + bytes([rel]) + \
    record(840, [(0, n)], [(16, 41, name), (57, 261, d)])[14:]
files = lambda mode, t1, name: record(464, [(16, mode)], [(281, 51, t1), (383, 81, name)])
put("fuzz_setup_databases", "package",
    macro(1, "MAIN", "C:\\Apps\\Trundle\\") + macro(2, "DATA", "MAIN\\>>data", 1) + macro(3, "LOOP", "LOOP\\>>x")
    + SEP + files(1, "MAIN", "trundle.exe") + files(2, "DATA", "..") + SEP
    + record(268, [(0, 1)], [(7, 261, "/home/x/Apps/Trundle")]))

# rich text
put("fuzz_rich_text", "info.rtf",
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}{\\info{\\title T}}"
    "\\pard Welcome to \\b Trundle\\b0 .\\par Caf\\'e9 \\{braces\\} \\u8212? end\\par}")
put("fuzz_rich_text", "plain.txt", "Just text\r\nwith lines\r\n")

# zip member names
put("fuzz_zip_names", "names", "readme.txt\nsub/dir/file.txt\n../up.txt\n/abs.txt\nC:\\win.txt\nsub\\..\\..\\x\n.\n..\ndir/\n")

# zip archives
buf = io.BytesIO()
with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("readme.txt", "hello " * 20)
    z.writestr("sub/data.bin", bytes(range(256)))
    z.writestr("empty/", "")
put("fuzz_zip_archive", "package.zip", buf.getvalue())

# events.dat
event = lambda n, h, m, name: record(1244, [(0, n), (20, h), (24, m)], [(42, 60, name), (362, 260, "/bin/true")])
ev = [bytearray(event(1, 0, 30, "Nightly")), bytearray(event(2, 23, 59, "Late")), bytearray(event(3, 99, 0, "Never"))]
for e in ev:
    e[9] = 1
    e[10:17] = b"\x01" * 7
put("fuzz_events", "three", b"".join(bytes(e) for e in ev))

# wcxprgs.dat
wcx = lambda n, when, local, name: record(616, [(0, n), (4, when), (12, local)], [(16, 100, name), (116, 200, "-x"),
                                                                                 (316, 100, "prog.wcx")])
put("fuzz_wcx", "two", wcx(1, 4, 1, "prog") + wcx(2, 0, 0, "missing"))

# ctrDB.dat and two counter files ("@name" is a file of the fuzzer's scratch directory)
ctr = lambda n, cur, name, path: record(320, [(0, n), (4, cur)], [(20, 37, name), (57, 261, path)])
put("fuzz_counters", "two", ctr(0, 5, "a", "@a.ctr") + ctr(1, 7, "b", "@b.ctr") + ctr(2, 0, "gone", "@none.ctr")
    + SEP + b" 42 \r\n" + SEP + b"x1\n")
