#!/usr/bin/env python3
"""The recovery soak: random editing of the real editor, killed with SIGKILL at random moments.

Runs inside a virtual X server (recovery_soak.sh starts one). The picture is a 512 x 256 raw file
of the size table (131072 pixel bytes and 812 trailing bytes) drawn so that every state it can
reach is known without looking at the screen:

  rows   0..199  eight stripes, 64 pixels wide, each of one index (at first 1 to 8);
  rows 200..207  a bar of index 255 that no edit reaches, so a fill never leaves the stripes;
  rows 208..255  sixteen swatches, 32 pixels wide, of indices 100 to 115: the colours to pick.

An edit is Pick Color on a swatch and a Fill click in a stripe (the stripe and the neighbours of
its index take the swatch's index), an undo (Ctrl+Z) or a redo (Ctrl+R). The soak keeps the same
history the editor keeps (twelve pictures), so it knows every state the picture passed through.

After every kill it reads each copy in the recovery folder with the editor's own reader
(recovery_copy_reader): the copy must be whole (its checksum holds), be of the picture's file
with its trailing bytes, and hold a state the picture really passed through, and never the saved
picture itself (nothing is at risk then). A kill before any copy was written leaves no copy,
which is allowed. The next start then either takes the copy back (the recovery question, Enter)
and carries on from it, sometimes saving it at once to see that the file written is the copy's
picture byte for byte in the file's own layout, or starts over from the file.

Nothing here is timed: the copies come quickly because QUARN_RECOVERY_TIMING shortens the
editor's delays, and every wait has a generous bound. The seed is printed; QUARN_SOAK_SEED (or a
third argument) replays a run.
"""

import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 512, 256
STRIPES, STRIPE_WIDTH, STRIPE_ROWS = 8, 64, 200
BAR_ROWS, BAR_INDEX = 8, 255
SWATCHES, SWATCH_WIDTH, FIRST_SWATCH = 16, 32, 100
TRAILING = bytes(random.Random(30).randrange(256) for _ in range(812))
HISTORY_PICTURES = 12  # the one before the first edit and eleven after it
KILLS = 10
RAW_FORMAT = 0  # the raw picture format's number in a copy


def fail(message):
    print("recovery_soak: " + message, file=sys.stderr)
    raise SystemExit(1)


def picture_pixels(stripes):
    """The picture's 131072 index bytes for a state (the stripes' indices, left to right)."""
    stripe_row = b"".join(bytes([index]) * STRIPE_WIDTH for index in stripes)
    swatch_row = b"".join(bytes([FIRST_SWATCH + s]) * SWATCH_WIDTH for s in range(SWATCHES))
    return (stripe_row * STRIPE_ROWS + bytes([BAR_INDEX]) * WIDTH * BAR_ROWS +
            swatch_row * (HEIGHT - STRIPE_ROWS - BAR_ROWS))


def stripes_of(pixels):
    """The state a picture holds, or None when it is no state of the soak (a torn picture)."""
    stripes = tuple(pixels[s * STRIPE_WIDTH] for s in range(STRIPES))
    return stripes if pixels == picture_pixels(stripes) else None


def filled(stripes, at, index):
    """Fill at stripe `at` with `index`: the run of equal stripes around it takes the index."""
    old = stripes[at]
    first, last = at, at
    while first > 0 and stripes[first - 1] == old:
        first -= 1
    while last < STRIPES - 1 and stripes[last + 1] == old:
        last += 1
    return tuple(index if first <= s <= last else v for s, v in enumerate(stripes))


class History:
    """The editor's undo history, as far as the soak's edits go."""

    def __init__(self, start):
        self.pictures, self.at = [start], 0
        self.passed = {start}

    def current(self):
        return self.pictures[self.at]

    def edit(self, stripes):
        del self.pictures[self.at + 1:]
        self.pictures.append(stripes)
        if len(self.pictures) > HISTORY_PICTURES:
            del self.pictures[0]
        self.at = len(self.pictures) - 1
        self.passed.add(stripes)

    def can_undo(self):
        return self.at > 0

    def can_redo(self):
        return self.at < len(self.pictures) - 1

    def undo(self):
        self.at -= 1

    def redo(self):
        self.at += 1


def run(*command, check=True):
    result = subprocess.run(command, capture_output=True, text=True)
    if check and result.returncode != 0:
        fail("%s failed: %s" % (" ".join(command), result.stderr.strip()))
    return result


def wait_for(seconds, condition):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    return None


def window_named(name):
    found = run("xdotool", "search", "--onlyvisible", "--name", name, check=False)
    ids = found.stdout.split()
    return ids[0] if ids else None


class Soak:
    def __init__(self, exe, reader, seed):
        self.exe, self.reader = exe, reader
        self.rng = random.Random(seed)
        self.work = tempfile.mkdtemp(prefix="recovery_soak.")
        self.folder = os.path.join(self.work, "recovery")
        self.file = os.path.join(self.work, "picture.kiv")
        self.saved = tuple(range(1, STRIPES + 1))
        with open(self.file, "wb") as out:
            out.write(picture_pixels(self.saved) + TRAILING)
        self.palette = None
        self.editor = None
        self.starts = 0
        self.copies_seen = 0
        self.saves_checked = 0

    # The editor.

    def start(self, *arguments):
        env = dict(os.environ, QUARN_RECOVERY_DIR=self.folder,
                   QUARN_RECOVERY_TIMING="200,800")
        self.starts += 1
        err = open(os.path.join(self.work, "run%d.err" % self.starts), "wb")
        self.editor = subprocess.Popen([self.exe, "--no-settings", *arguments], env=env,
                                       stdout=subprocess.DEVNULL, stderr=err)
        err.close()

    def kill(self):
        self.editor.send_signal(signal.SIGKILL)
        self.editor.wait()
        self.editor = None

    def main_window(self):
        window = wait_for(30, lambda: window_named("picture.kiv"))
        if not window:
            fail("the editor showed no picture")
        run("xdotool", "windowfocus", "--sync", window, check=False)
        return window

    def click(self, window, x, y):
        run("xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1")

    def key(self, keys):
        run("xdotool", "key", keys)

    # The edits. The picture sits at the view's top left at 1X under the menu bar; the clicks
    # go to the middle of a stripe or a swatch, far from their edges.

    def fill(self, window, history):
        at = self.rng.randrange(STRIPES)
        index = self.rng.choice([FIRST_SWATCH + s for s in range(SWATCHES)
                                 if FIRST_SWATCH + s != history.current()[at]])
        menu_bar = 20
        self.key("i")
        self.click(window, (index - FIRST_SWATCH) * SWATCH_WIDTH + SWATCH_WIDTH // 2,
                   menu_bar + STRIPE_ROWS + BAR_ROWS + 24)
        self.key("f")
        self.click(window, at * STRIPE_WIDTH + STRIPE_WIDTH // 2, menu_bar + 100)
        history.edit(filled(history.current(), at, index))

    def edit_at_random(self, window, history):
        roll = self.rng.random()
        if roll < 0.2 and history.can_undo():
            self.key("ctrl+z")
            history.undo()
        elif roll < 0.3 and history.can_redo():
            self.key("ctrl+r")
            history.redo()
        else:
            self.fill(window, history)

    # The recovery folder.

    def copies(self):
        if not os.path.isdir(self.folder):
            return []
        return sorted(os.path.join(self.folder, n) for n in os.listdir(self.folder)
                      if n.endswith(".qkr"))

    def read_copy(self, copy):
        """The state a copy holds, after checking all it holds beside the stripes."""
        pixels_out = os.path.join(self.work, "copy.pixels")
        result = run(self.reader, copy, pixels_out, check=False)
        if result.returncode != 0:
            fail("a copy left by a kill cannot be read back: %s %s" %
                 (result.stdout.strip(), result.stderr.strip()))
        facts = dict(line.split(" ", 1) for line in result.stdout.splitlines())
        expected = {"width": str(WIDTH), "height": str(HEIGHT), "indexed": "1",
                    "file": self.file, "format": str(RAW_FORMAT), "tail": TRAILING.hex()}
        for key, value in expected.items():
            if facts.get(key) != value:
                fail("the copy's %s is %r, not %r" % (key, facts.get(key), value))
        if self.palette is None:
            self.palette = facts["palette"]
        elif facts["palette"] != self.palette:
            fail("the copy's palette changed though no edit touched it")
        with open(pixels_out, "rb") as f:
            stripes = stripes_of(f.read())
        if stripes is None:
            fail("a copy holds a picture the editing never made (torn)")
        return stripes

    def check_copies(self, history, fresh):
        copies = self.copies()
        if len(copies) > 1:
            fail("one killed editor left %d copies: %s" % (len(copies), copies))
        for copy in copies:
            stripes = self.read_copy(copy)
            if stripes not in history.passed:
                fail("the copy holds %s, a state the picture never passed through (it passed "
                     "through %s)" % (stripes, sorted(history.passed)))
            if fresh and stripes == self.saved:
                fail("a copy of the saved picture was left: nothing was at risk")
            self.copies_seen += 1
            return copy, stripes
        return None, None

    # One session: a start (taking the copy back, or from the file), random edits, a kill.

    def take_back(self, copy, stripes, save):
        with open(copy, "rb") as f:
            at_kill = f.read()
        self.start()
        question = wait_for(30, lambda: window_named("Recover unsaved changes"))
        if not question:
            fail("the copy was not offered")
        run("xdotool", "windowfocus", "--sync", question, check=False)
        self.key("Return")
        window = self.main_window()
        if not wait_for(10, lambda: not os.path.exists(copy)):
            fail("the copy taken back was left where it was")
        # Taken over whole: the new editor's copy is the old one, moved, never rewritten.
        mine = wait_for(10, self.copies)
        if not mine or open(mine[0], "rb").read() != at_kill:
            fail("the copy changed while it was taken back")
        if not save:
            return window, History(stripes), False
        self.key("ctrl+s")
        expected = picture_pixels(stripes) + TRAILING
        if not wait_for(20, lambda: open(self.file, "rb").read() == expected):
            fail("Save after taking the copy back did not write its picture in the file's layout")
        if not wait_for(10, lambda: not self.copies()):
            fail("the copy stayed after the save")
        self.saves_checked += 1
        self.saved = stripes
        return window, History(stripes), True

    def session(self, number, copy, stripes):
        if copy and self.rng.random() < 0.6:
            save = self.saves_checked == 0 or self.rng.random() < 0.3
            window, history, fresh = self.take_back(copy, stripes, save)
            how = "took the copy back" + (" and saved it" if save else "")
        else:
            self.start(self.file)
            how = "started from the file"
            if copy:
                # No at the recovery question deletes the copy; the file opens after it.
                question = wait_for(30, lambda: window_named("Recover unsaved changes"))
                if not question:
                    fail("the copy was not offered")
                run("xdotool", "windowfocus", "--sync", question, check=False)
                self.key("alt+n")
                if not wait_for(10, lambda: not os.path.exists(copy)):
                    fail("No at the recovery question left the copy")
                how = "gave the copy up and started from the file"
            window, history, fresh = self.main_window(), History(self.saved), True
        edits = self.rng.randrange(0, 9)
        for _ in range(edits):
            self.edit_at_random(window, history)
            time.sleep(self.rng.uniform(0, 0.4))
        time.sleep(self.rng.uniform(0, 1.2))
        self.kill()
        copy, stripes = self.check_copies(history, fresh)
        print("recovery_soak: kill %d: %s, %d edits, %s" %
              (number, how, edits, "copy of %s" % (stripes,) if copy else "no copy"))
        return copy, stripes

    def end(self, copy, stripes):
        """Takes the last copy back and saves it, then a normal end leaves the folder empty."""
        if copy:
            self.take_back(copy, stripes, True)
        else:
            self.start(self.file)
            self.main_window()
        self.key("ctrl+q")
        if wait_for(30, lambda: self.editor.poll() is not None) is None:
            fail("the editor did not end")
        self.editor = None
        left = os.listdir(self.folder)
        if left:
            fail("a normal end left files in the recovery folder: %s" % left)

    def run(self):
        copy = stripes = None
        for number in range(1, KILLS + 1):
            copy, stripes = self.session(number, copy, stripes)
        self.end(copy, stripes)
        print("recovery_soak: %d kills, %d copies checked, %d saves of a copy taken back" %
              (KILLS, self.copies_seen, self.saves_checked))

    def close(self):
        if self.editor:
            self.editor.kill()
            self.editor.wait()
        shutil.rmtree(self.work, ignore_errors=True)


def main():
    if len(sys.argv) < 3:
        fail("usage: recovery_soak.py EDITOR RECOVERY-COPY-READER [SEED]")
    seed_text = (sys.argv[3] if len(sys.argv) > 3 else "") or os.environ.get("QUARN_SOAK_SEED", "")
    seed = int(seed_text) if seed_text else random.SystemRandom().randrange(1 << 31)
    print("recovery_soak: seed %d (QUARN_SOAK_SEED=%d replays it)" % (seed, seed), flush=True)
    soak = Soak(sys.argv[1], sys.argv[2], seed)
    try:
        soak.run()
    except SystemExit:
        print("recovery_soak: failed with seed %d; the editor's messages:" % seed,
              file=sys.stderr)
        for n in range(1, soak.starts + 1):
            path = os.path.join(soak.work, "run%d.err" % n)
            if os.path.exists(path):
                sys.stderr.write(open(path, errors="replace").read())
        raise
    finally:
        soak.close()


if __name__ == "__main__":
    main()
