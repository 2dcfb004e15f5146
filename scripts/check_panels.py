#!/usr/bin/env python3
"""Checks that no code outside a panel's folder reaches into the panel's controls.

The duel window is composed of panels, each a class declared in the folder that owns its
behaviour (cards/, table/, net/, duel/), holding its controls. Code elsewhere changes a panel
through the panel's functions. This finds the places that name a panel's control from another
folder: through the member the duel window composes the panel as (`...FormA().Hand.hand`),
through a reference or pointer bound to the panel (`auto& h = ...Hand;` `HandPanel& h`), and for
the duel window's own controls through the window (`FormA().gameplay`, `win::FormA& fa` ...). A
reference or pointer member that an included header declares (a panel's `win::FormA& window_;`)
is such a way too, in the sources that use it.
tests/, fuzz/ and bench/ may reach anything.
    scripts/check_panels.py [root]   prints each touch; exit status 1 when there is one
"""
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
os.chdir(root)
PRODUCT = ['cards', 'table', 'duel', 'deckeditor', 'net', 'program']
PANEL_FOLDERS = ['cards', 'table', 'duel', 'net']


def read(path):
    with open(path, encoding='latin-1') as f:
        return re.sub(r'//[^\n]*', '', f.read())


def class_body(text, name):
    """The text between the braces of `class name` / `struct name`, or None."""
    m = re.search(r'\b(?:class|struct)\s+' + name + r'\b[^;{]*\{', text)
    if not m:
        return None
    depth, i = 1, m.end()
    while depth and i < len(text):
        depth += (text[i] == '{') - (text[i] == '}')
        i += 1
    return text[m.end():i - 1]


def top_level(body):
    """The body with nested braces' contents removed, so only its own members remain."""
    out, depth = [], 0
    for c in body:
        if c == '{':
            depth += 1
            if depth == 1:
                out.append('{')
        elif c == '}':
            depth -= 1
            if depth == 0:
                out.append('}')
        elif depth == 0:
            out.append(c)
    return ''.join(out)


CONTROL = re.compile(
    r'(?:platform::(?:ControlArray<[^>]*>|[A-Z]\w*)|MenuItem|\w*Grid)\s+(\w+)\s*(?:\{\}|;|\{)')


def controls(body):
    return set(CONTROL.findall(top_level(body)))


def headers(folder):
    for dp, _, fn in os.walk(folder):
        for f in sorted(fn):
            if f.endswith('.hpp'):
                yield os.path.join(dp, f)


# The panel classes: classes of the panel folders (other than forms) that hold controls.
panels = {}  # class name -> (folder, controls)
for folder in PANEL_FOLDERS:
    for h in headers(folder):
        text = read(h)
        for m in re.finditer(r'\bclass\s+(\w+)\s*(?::\s*([^{]*))?\{', text):
            name, bases = m.group(1), m.group(2) or ''
            if 'Form' in bases:
                continue
            body = class_body(text, name)
            found = controls(body or '')
            if found:
                panels[name] = (folder, found)

forma = read('duel/forma.hpp')
fa_body = top_level(class_body(forma, 'FormA'))
members = {}  # member name in FormA -> class name
for cls in panels:
    for m in re.finditer(r'\b' + cls + r'\s+(\w+)\s*[;{]', fa_body):
        members[m.group(1)] = cls
own = controls(fa_body)


def included(text):
    """The project headers that a file's text includes by name."""
    for m in re.finditer(r'#include\s+"([^"]+)"', text):
        if os.path.isfile(m.group(1)):
            yield m.group(1)


def member_refs(header):
    """The reference and pointer members a header declares (`FormA& window_;`), one a line."""
    found = re.finditer(r'\b\w+\s*[&*]\s*\w+\s*;', read(header))
    return ''.join(m.group(0) + '\n' for m in found)


bad = []
for folder in PRODUCT:
    for dp, _, fn in os.walk(folder):
        for f in sorted(fn):
            if not f.endswith(('.cpp', '.hpp')):
                continue
            path = os.path.join(dp, f)
            text = read(path)
            # A class's members are declared in its header and used in its sources: the
            # references and pointers that the project headers this file includes declare as
            # members are ways this file reaches a panel or the window too.
            declared = ''.join(member_refs(h) for h in included(text))
            # Names under which this file reaches each panel class, and the duel window.
            reach = {cls: set() for cls in panels}
            for member, cls in members.items():
                reach[cls].add(r'\b' + member)
                for b in re.finditer(r'(\w+)\s*=\s*[^;=]*\.' + member + r'\s*;', text):
                    reach[cls].add(r'\b' + b.group(1))
            for cls in panels:
                for b in re.finditer(r'\b' + cls + r'\s*[&*]\s*(\w+)', text + declared):
                    reach[cls].add(r'\b' + b.group(1))
            window = [r'\bFormA\(\)', r'\bFormA\.peek\(\)\s*->']
            for b in re.finditer(r'\bFormA\s*[&*]\s*(\w+)', text + declared):
                window.append(r'\b' + b.group(1))
            for b in re.finditer(r'(\w+)\s*=\s*[^;=]*\bFormA(?:\(\)|\.peek\(\))\s*;', text):
                window.append(r'\b' + b.group(1))
            checks = [(cls, panels[cls][0], panels[cls][1], reach[cls]) for cls in panels]
            checks.append(('FormA', 'duel', own, window))
            for cls, home, names, ways in checks:
                if path.startswith(home + '/') or not ways or not names:
                    continue
                way = '(?:' + '|'.join(ways) + ')'
                pat = re.compile(way + r'\s*(?:\.|->)\s*(' + '|'.join(sorted(names)) + r')\b')
                for m in pat.finditer(text):
                    line = text.count('\n', 0, m.start()) + 1
                    bad.append(f'{path}:{line}: reaches {cls}\'s control {m.group(1)} from outside {home}/')

for b in dict.fromkeys(bad):
    print(b)
if not panels or not own:
    print('no panels found: is this the project root?')
    sys.exit(1)
sys.exit(1 if bad else 0)
