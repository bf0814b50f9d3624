#!/usr/bin/env python3
"""Lighthouse's audit of the page as web/serve.py serves it (gzip and caching headers,
as a real server would), in its mobile profile (a mid-range phone on a slow 4G network,
simulated), in Debian's chromium; a benchmark, not a test: its scores move with the
machine's load.

    bench/web/lighthouse.py SITE [RUNS]

SITE is the built page (scripts/web.sh build). Lighthouse is installed at its pinned
version by scripts/npm_tools.sh into $PATEDIT_NPM_TOOLS (default: build/npm-tools);
its browser profiles and temporary files go to a scratch folder that is removed
afterwards. Prints each run, then the median of the runs with the lowest and highest in
brackets, beside the targets: accessibility, best practices and SEO 100, performance
at least 95, LCP at most 2.5 s, TBT at most 200 ms.
"""
import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
CHROMIUM_FLAGS = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update',
                  '--disable-sync', '--mute-audio', '--disable-extensions']
# name, how it is read from the report, its unit, the target (a test of the value)
MEASURES = [
    ('performance', lambda r: 100 * r['categories']['performance']['score'], '', lambda v: v >= 95),
    ('accessibility', lambda r: 100 * r['categories']['accessibility']['score'], '', lambda v: v == 100),
    ('best practices', lambda r: 100 * r['categories']['best-practices']['score'], '', lambda v: v == 100),
    ('SEO', lambda r: 100 * r['categories']['seo']['score'], '', lambda v: v == 100),
    ('LCP', lambda r: r['audits']['largest-contentful-paint']['numericValue'], ' ms', lambda v: v <= 2500),
    ('TBT', lambda r: r['audits']['total-blocking-time']['numericValue'], ' ms', lambda v: v <= 200),
    ('FCP', lambda r: r['audits']['first-contentful-paint']['numericValue'], ' ms', None),
    ('speed index', lambda r: r['audits']['speed-index']['numericValue'], ' ms', None),
    ('CLS', lambda r: r['audits']['cumulative-layout-shift']['numericValue'], '', None),
    ('bytes moved', lambda r: r['audits']['total-byte-weight']['numericValue'], '', None),
]


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def answers(url):
    try:
        with urllib.request.urlopen(url, timeout=2):
            return True
    except OSError:
        return False


def shown(value, unit):
    return f'{value:.3g}{unit}' if value < 1 else f'{round(value):,}{unit}'


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    site = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    tools = os.path.abspath(os.environ.get('PATEDIT_NPM_TOOLS', os.path.join(ROOT, 'build', 'npm-tools')))
    if subprocess.run(['bash', os.path.join(ROOT, 'scripts', 'npm_tools.sh'), tools, 'lighthouse']).returncode:
        return 1
    chromium = shutil.which('chromium') or shutil.which('chromium-browser')
    if not chromium:
        print('chromium is not installed')
        return 1
    flags = CHROMIUM_FLAGS + (['--no-sandbox'] if os.geteuid() == 0 else [])
    work = tempfile.mkdtemp(prefix='lighthouse-')
    port = free_port()
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, 'web', 'serve.py'), site, str(port)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    url = f'http://127.0.0.1:{port}/'
    try:
        deadline = time.time() + 20
        while not answers(url):
            if time.time() > deadline or server.poll() is not None:
                print('web/serve.py does not answer')
                return 1
            time.sleep(0.05)
        reports = []
        env = dict(os.environ, HOME=work, TMPDIR=work)
        for run in range(runs):
            out = os.path.join(work, f'run{run}.json')
            result = subprocess.run(
                ['node', os.path.join(tools, 'node_modules', 'lighthouse', 'cli', 'index.js'), url,
                 f'--chrome-path={chromium}', '--chrome-flags=' + ' '.join(flags),
                 '--only-categories=performance,accessibility,best-practices,seo',
                 '--output=json', f'--output-path={out}', '--quiet'],
                env=env, capture_output=True, text=True)
            if result.returncode != 0:
                print(f'lighthouse failed (run {run + 1}):\n{result.stderr[-2000:]}')
                return 1
            with open(out, encoding='utf-8') as f:
                report = json.load(f)
            reports.append(report)
            print(f'run {run + 1}: ' + ', '.join(
                f'{name} {shown(get(report), unit)}' for name, get, unit, _ in MEASURES))
            for category in report['categories'].values():
                for ref in category['auditRefs']:
                    audit = report['audits'][ref['id']]
                    if ref.get('weight', 0) > 0 and audit.get('score') is not None and audit['score'] < 1:
                        print(f'  {category["title"]}: {audit["title"]} ({audit["score"]}'
                              f'{", " + audit["displayValue"] if audit.get("displayValue") else ""})')
        version = reports[0]['lighthouseVersion']
        load = os.getloadavg()[0]
        print(f'\nLighthouse {version}, mobile profile (simulated), {runs} runs through web/serve.py'
              f' (load average {load:.1f}): median (lowest-highest), target')
        for name, get, unit, target in MEASURES:
            values = [get(r) for r in reports]
            median = statistics.median(values)
            verdict = '' if target is None else ('met' if target(median) else 'MISSED')
            print(f'  {name}: {shown(median, unit)} ({shown(min(values), unit)}-'
                  f'{shown(max(values), unit)}) {verdict}')
        return 0
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
