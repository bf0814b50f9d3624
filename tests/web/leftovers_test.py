#!/usr/bin/python3
"""The browsers of the page's tests leave nothing behind, run as over `ssh -X`: with
DISPLAY naming a real X server and no session bus. Chromium and firefox-esr are each
started as the tests start them, shown a page and ended; then nothing they started is
running (no dbus-launch --autolaunch, no dbus-daemon), chromium's singleton folder
(org.chromium.Chromium.*) was in the browser's own temporary folder, and that folder
is gone.

    leftovers_test.py

Exit status 77 (skipped) when Xvfb or both browsers are missing.
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bidi  # noqa: E402
import cdp  # noqa: E402


def start_x():
    """An Xvfb of its own: the process and its display, ":N"."""
    read, write = os.pipe()
    proc = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0', '640x480x24',
                             '-nolisten', 'tcp'], pass_fds=[write],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()  # written once the server is ready
    if not number:
        proc.wait()
        raise cdp.CdpError('Xvfb did not start')
    return proc, ':' + number


def main():
    chromium = cdp.find_program('chromium')
    firefox = bidi.find_firefox()
    if not shutil.which('Xvfb') or not (chromium or firefox):
        print('Xvfb, or both chromium and firefox-esr, not installed: skipped')
        return 77
    work = cdp.work_folder('leftovers-test-')
    x, display = start_x()
    os.environ['DISPLAY'] = display
    os.environ.pop('DBUS_SESSION_BUS_ADDRESS', None)
    failures = []
    try:
        for name, start in (('chromium', chromium and (lambda: cdp.Browser(chromium, work))),
                            ('firefox', firefox and (lambda: bidi.Firefox(firefox, work)))):
            if not start:
                print(f'{name} is not installed: not tried')
                continue
            browser = start()
            browser.evaluate('1 + 1')  # a page, running
            if name == 'chromium':
                socket_link = os.path.join(browser.profile, 'SingletonSocket')
                if not os.readlink(socket_link).startswith(os.path.join(browser.temporary, '')):
                    failures.append(f'chromium\'s singleton socket is at {os.readlink(socket_link)}')
            try:
                browser.close()  # raises when anything it started is still running
            except (cdp.CdpError, bidi.BidiError) as e:
                failures.append(f'{name}: {e}')
            if os.path.exists(browser.temporary):
                failures.append(f'{name}\'s temporary folder {browser.temporary} is left')
            left = cdp.left_running(browser.profile)
            if left:
                failures.append(f'{name} left running: {left}')
    finally:
        x.terminate()
        x.wait()
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print('FAIL:', failure)
    if failures:
        return 1
    print('passed: chromium and firefox left nothing running and nothing outside their folders')
    return 0


if __name__ == '__main__':
    sys.exit(main())
