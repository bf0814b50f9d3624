#!/usr/bin/python3
"""Nothing unsaved is lost on the page either, tried as it was found: a tab closed with
unsaved work keeps its pattern in the origin's storage; the next visit says so in its
title, and Ctrl+R, or the button, brings it back drawn as a load draws it. Headless
chromium over the DevTools protocol, as web_test.py drives it.

    kept_test.py MODE SITE WEB_COMPARE PATEDIT_PNG

MODE  kept  a tab closed with a pattern painted and a name half typed; the next visit's
            title, Ctrl+R, one undo of it, the name line's Ctrl+Z taking the half-typed
            name; then a tab closed after a save keeps nothing, one closed after Esc
            with unsaved work keeps it, and the button brings it back
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_test  # noqa: E402
from web_test import PRESSES, check, load_keys, press, save_keys, typed  # noqa: E402

MODE = sys.argv[1]
KEPT_WORDS = 'an unsaved pattern was kept: Ctrl+R brings it back'
CTRL_R = press('r', 'KeyR', ctrl=True, vk=82)


def kept_bytes(s):
    return s.browser.evaluate("localStorage.getItem('patedit.unsaved')")


def closed_with(s, names, unsaved=True):
    """A second tab of the same browser (the same origin's storage), given the keys
    `names`, then closed as a user closes it."""
    tab = s.tab()
    tab.open()
    tab.type(names)
    marked = web_test.title(tab).startswith('patedit \u2014 *')
    check(marked == unsaved, f'the title before the tab closes: {web_test.title(tab)}')
    gone = tab.browser.target_id
    tab.close()
    # Its page hidden and unloaded: whatever it keeps is kept by then.
    web_test.within(lambda: [t for t in s.browser._targets() if t['id'] == gone], lambda left: not left)


def as_loaded(s, content):
    """The keys that load `content` from a file, for the headless render that Ctrl+R
    must match; the file is among those the replay holds."""
    s.files['kept.pat'] = content
    s.keys = [PRESSES[n][1] for n in load_keys('kept.pat')]


def test_kept(s):
    s.open()
    check(kept_bytes(s) is None, 'a kept pattern before any tab closed')
    painted = ['5', 'z', 'Enter', 'Down', 'w', 'z', 'Enter', 'Up']
    closed_with(s, painted + ['s', 'y'] + typed('ab'))
    web_test.within(lambda: kept_bytes(s), lambda k: k is not None)
    kept = kept_bytes(s).encode()
    # The bytes begin as a pattern file does: the pattern, then what else is kept.
    pattern = kept[:kept.index(b'\n')]
    check(pattern.startswith(b'16 4 1 14 2 '), f'the kept pattern is {pattern[:30]!r}')
    check(b'name 2 ab\n' in kept, f'the half-typed name is not kept: {kept[-60:]!r}')

    s.open()
    check(web_test.title(s) == 'patedit \u2014 ' + KEPT_WORDS, f'the title says {web_test.title(s)!r}')
    check(s.visible('bring-back'), 'no button to bring the pattern back')
    s.browser.key(CTRL_R)
    s.browser.wait_for("document.title === 'patedit \u2014 *'")
    as_loaded(s, pattern)
    s.compare(what='after Ctrl+R')
    check(kept_bytes(s) is None, 'the kept copy stays after Ctrl+R')
    check(not s.visible('bring-back'), 'the button stays after Ctrl+R')
    # One undo takes it away again; the name line's Ctrl+Z takes the half-typed name.
    s.type(['ctrl+z', 'ctrl+y'] + ['s', 'y', 'ctrl+z'])
    s.browser.wait_for("document.title === 'patedit \u2014 ab'")
    check(s.stored().get('ab', b'').startswith(pattern), 'ab does not hold the kept pattern')

    # A tab closed with nothing unsaved keeps nothing; one closed after its editor ended
    # by Esc with unsaved work keeps it, and the button brings it back.
    closed_with(s, ['3', 'Enter'] + save_keys('x.pat'), unsaved=False)
    check(kept_bytes(s) is None, 'a tab closed after a save kept a pattern')
    closed_with(s, ['7', 'Enter', 'Escape'])
    web_test.within(lambda: kept_bytes(s), lambda k: k is not None)
    pattern = kept_bytes(s).encode().split(b'\n')[0]
    s.open()
    check(s.visible('bring-back'), 'no button for the second kept pattern')
    s.browser.evaluate("document.getElementById('bring-back').click()")
    s.browser.wait_for("document.title === 'patedit \u2014 *'")
    as_loaded(s, pattern)
    s.compare(what='after the button')


if __name__ == '__main__':
    web_test.MODE = MODE
    web_test.test_kept = test_kept
    sys.exit(web_test.main())
