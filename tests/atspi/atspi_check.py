"""Checks morvel-ktl over the accessibility bus (AT-SPI), as a screen reader sees it.

Usage: atspi_check.py <dropdowns|close_after_presets|close_while_read|rig|find|waiting|
                       find_conflicts|working_copy|spectrum|spares> <morvel-ktl>
                       <x11_close_window>
Runs inside a virtual display and a session bus of its own (see atspi_test.sh).
"""
import os
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# Every wait ends after this many seconds; the program starts in well under it.
WAIT_SECONDS = 30
# An accessibility call that takes longer than this is a hang for a screen reader.
CALL_TIMEOUT_MS = 5000


class Failure(Exception):
    pass


def wait_for(what, condition, seconds=WAIT_SECONDS, seen=None):
    """Waits until condition() gives something true and returns it; seen() says, on a timeout,
    what was there instead."""
    end = time.monotonic() + seconds
    while True:
        try:
            result = condition()
        except gi.repository.GLib.Error:
            result = None  # the object went away while it was read
        if result:
            return result
        if time.monotonic() > end:
            raise Failure(f"timed out waiting for {what}" + (f"; it reads {seen()}" if seen else ""))
        time.sleep(0.05)


class Program:
    """morvel-ktl with simulated units, and its accessible application."""

    def __init__(self, path, **environment):
        self.process = subprocess.Popen([path], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True,
                                        env={**os.environ, **environment})
        self.app = wait_for("the program on the accessibility bus", self._find_app)

    def _find_app(self):
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def find(self, role, name):
        """The shown object of this role and name, or None."""
        return find_in(self.app, role, name)

    def wait_for(self, role, name):
        return wait_for(f"{role} '{name}'", lambda: self.find(role, name))

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.communicate()


def is_showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def find_in(node, role, name):
    if node.get_role_name() == role and node.get_name() == name and is_showing(node):
        return node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            found = find_in(child, role, name)
            if found:
                return found
    return None


def all_in(node, role):
    found = [node] if node.get_role_name() == role and is_showing(node) else []
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            found += all_in(child, role)
    return found


def do_action(node, action):
    actions = node.get_action_iface()
    if actions is None:
        raise Failure(f"'{node.get_name()}' has no actions")
    for i in range(actions.get_n_actions()):
        if actions.get_action_name(i) == action:
            try:
                actions.do_action(i)
            except gi.repository.GLib.Error as error:
                raise Failure(f"the {action} action of '{node.get_name()}' did not return: "
                              f"{error.message}") from error
            return
    raise Failure(f"'{node.get_name()}' has no {action} action")


def window_id():
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True,
                          check=True).stdout
    for line in tree.splitlines():
        if '"Morvel KTL"' in line:
            return line.split()[0]
    return None


def dropdown_reading(combo):
    """What a screen reader reads for a drop-down: its caption, its text and the names of the
    selected items of its list."""
    text = combo.get_text_iface()
    shown = text.get_text(0, text.get_character_count()) if text else None
    selected = []
    for i in range(combo.get_child_count()):
        child = combo.get_child_at_index(i)
        if child is None or child.get_role_name() != "list":
            continue
        for j in range(child.get_child_count()):
            item = child.get_child_at_index(j)
            if item and item.get_state_set().contains(Atspi.StateType.SELECTED):
                selected.append(item.get_name())
    return combo.get_name(), shown, selected


def list_entries(combo):
    entries = []
    for i in range(combo.get_child_count()):
        child = combo.get_child_at_index(i)
        if child is not None and child.get_role_name() == "list":
            entries += [child.get_child_at_index(j).get_name()
                        for j in range(child.get_child_count())]
    return entries


def wait_until_reads(combo, caption, entry):
    """Waits until the drop-down reads as its caption, with entry as its text and as the only
    selected item of its list."""
    wait_for(f"drop-down '{caption}' reading '{entry}'",
             lambda: dropdown_reading(combo) == (caption, entry, [entry]),
             seen=lambda: dropdown_reading(combo))


def choose_next_entry(combo):
    """Moves the drop-down to its next entry with the keyboard, as a user does."""
    # No window manager gives the window the keyboard here.
    subprocess.run(["xdotool", "windowfocus", "--sync", wait_for("the window", window_id)],
                   check=True)
    if not combo.get_component_iface().grab_focus():
        raise Failure(f"'{combo.get_name()}' took no focus")
    wait_for(f"focus on '{combo.get_name()}'",
             lambda: combo.get_state_set().contains(Atspi.StateType.FOCUSED))
    subprocess.run(["xdotool", "key", "Down"], check=True)


def check_dropdowns(program_path, _closer):
    program = Program(program_path)
    try:
        unit = program.wait_for("combo box", "Unit")
        wait_until_reads(unit, "Unit", "KTL 1. Stage Left")
        # Every drop-down of the page reads its caption and the entry it shows.
        combos = all_in(program.app, "combo box")
        if len(combos) < 2:
            raise Failure(f"only {len(combos)} drop-downs on the page")
        for combo in combos:
            caption, shown, selected = dropdown_reading(combo)
            if not shown or selected != [shown] or shown not in list_entries(combo):
                raise Failure(f"drop-down '{caption}' reads text {shown!r}, selected {selected}")

        # A choice made by the user is read at once: the unit, and a setting.
        choose_next_entry(unit)
        wait_until_reads(unit, "Unit", "KTL 2. Stage Right")
        squelch = program.wait_for("combo box", "Squelch")
        _, before, _ = dropdown_reading(squelch)
        entries = list_entries(squelch)
        after = entries[(entries.index(before) + 1) % len(entries)]
        choose_next_entry(squelch)
        wait_until_reads(squelch, "Squelch", after)
    finally:
        program.end()
    print("drop-downs read their caption and shown entry over AT-SPI")


RUNS = 20


def check_close_after_presets(program_path, closer):
    for run in range(1, RUNS + 1):
        program = Program(program_path)
        try:
            do_action(program.wait_for("push button", "Presets"), "Press")
            do_action(program.wait_for("push button", "Close"), "Press")
            wait_for("the preset dialog to close",
                     lambda: program.find("push button", "Close") is None)
            subprocess.run([closer, wait_for("the window", window_id)], check=True)
            try:
                code = program.process.wait(WAIT_SECONDS)
            except subprocess.TimeoutExpired:
                raise Failure(f"run {run}: the program still runs after its window was closed")
            if code != 0:
                raise Failure(f"run {run}: exit code {code} after closing, expected 0:\n"
                              f"{program.process.communicate()[1]}")
        except Failure as failure:
            raise Failure(f"run {run}: {failure}") from failure
        finally:
            program.end()
    print(f"the window closed after the preset dialog was used, {RUNS} runs in a row")


def read_tree(node, depth=0):
    """Reads every object under node as a screen reader does while its user looks around: name,
    role, states, position and children. Gives the number of objects read."""
    node.get_name()
    node.get_role_name()
    node.get_state_set()
    component = node.get_component_iface()
    if component is not None:
        component.get_extents(Atspi.CoordType.SCREEN)
    count = 1
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None and depth < 40:
            count += read_tree(child, depth + 1)
    return count


CLOSE_RUNS = 10
READ_SECONDS = 3


def check_close_while_read(program_path, closer):
    """The window closes when it is asked to while its tree is being read, and the reading goes
    on while the close is handled."""
    for run in range(1, CLOSE_RUNS + 1):
        program = Program(program_path)
        try:
            wait_for("the units' settings",
                     lambda: find_named(program.app, "label", "Stage Left"))
            end = time.monotonic() + READ_SECONDS
            read = 0
            while time.monotonic() < end:
                read = max(read, read_tree(program.app))
            subprocess.run([closer, wait_for("the window", window_id)], check=True)
            end = time.monotonic() + WAIT_SECONDS
            while program.process.poll() is None and time.monotonic() < end:
                try:
                    read_tree(program.app)
                except gi.repository.GLib.Error:
                    break  # the program has left the bus
            try:
                code = program.process.wait(max(0.0, end - time.monotonic()))
            except subprocess.TimeoutExpired:
                raise Failure(f"the program still runs {WAIT_SECONDS} s after its window was "
                              f"asked to close (a tree of {read} objects was read)")
            if code != 0:
                raise Failure(f"exit code {code} after closing, expected 0:\n"
                              f"{program.process.communicate()[1]}")
        except Failure as failure:
            raise Failure(f"run {run}: {failure}") from failure
        finally:
            program.end()
    print(f"the window closed while its tree was read, {CLOSE_RUNS} runs in a row")


def find_named(node, role, part):
    """The first shown object of this role whose name holds part, or None."""
    for found in all_in(node, role):
        if part in (found.get_name() or ""):
            return found
    return None


def check_rig(program_path, _closer):
    program = Program(program_path)
    try:
        # The rig actions are buttons with their captions; those that need a rig file are
        # unavailable without one.
        for caption in ("Open rig…", "Save rig…", "Coordinate…", "Report…"):
            program.wait_for("push button", caption)
        write = program.wait_for("push button", "Write rig")
        if write.get_state_set().contains(Atspi.StateType.SENSITIVE):
            raise Failure("'Write rig' can be pressed without a rig file")

        # Saved through the file dialog, the rig is compared with the units: each row reads it.
        wait_for("every unit's settings", lambda: find_named(program.app, "push button", "serial"))
        do_action(program.wait_for("push button", "Save rig…"), "Press")
        wait_for("the file dialog", lambda: program.find("dialog", "Save rig"))
        time.sleep(0.5)
        subprocess.run(["xdotool", "type", "--delay", "10", os.path.abspath("rig.json")],
                       check=True)
        subprocess.run(["xdotool", "key", "Return"], check=True)
        row = wait_for("a row that reads how its unit stands against the rig",
                       lambda: find_named(program.app, "push button", ", rig: matches"),
                       seen=lambda: [b.get_name() for b in all_in(program.app, "push button")])
        if not row.get_name().startswith("KTL 1, "):
            raise Failure(f"the first row reads {row.get_name()!r}")
        wait_for("'Write rig' to become available",
                 lambda: write.get_state_set().contains(Atspi.StateType.SENSITIVE))
        if not os.path.exists("rig.json"):
            raise Failure("the rig file was not written")
    finally:
        program.end()
    print("the rig actions and the rows' comparison with a saved rig read over AT-SPI")


def reading(node):
    """What a screen reader says of a control: its caption, and its value or text."""
    value = node.get_value_iface()
    if value is not None:
        return value.get_current_value()
    text = node.get_text_iface()
    if text is not None:
        return text.get_text(0, text.get_character_count())
    return None


def check_find(program_path, _closer):
    program = Program(program_path)
    try:
        wait_for("every unit's settings", lambda: find_named(program.app, "push button", "serial"))
        do_action(program.wait_for("push button", "Find frequencies"), "Press")
        # The dialog's fields read their captions and values.
        count = program.wait_for("spin button", "Frequencies to find")
        if reading(count) != 4:
            raise Failure(f"'Frequencies to find' reads {reading(count)!r}, not 4")
        for caption, value in (("From (MHz)", "470.000"), ("To (MHz)", "542.000")):
            field = program.wait_for("text", caption)
            if reading(field) != value:
                raise Failure(f"'{caption}' reads {reading(field)!r}, not {value!r}")
        threshold = program.wait_for("spin button", "Scan threshold")
        if reading(threshold) != -80:
            raise Failure(f"'Scan threshold' reads {reading(threshold)!r}")
        for caption in ("Add the excluded range", "Find", "Cancel"):
            program.wait_for("push button", caption)

        # A range typed in is added, and the list reads it.
        entry = program.wait_for("text", "Range to exclude")
        # Clicked where the bus says it is, as a user would.
        box = entry.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
        subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2),
                        str(box.y + box.height // 2), "click", "1"], check=True)
        wait_for("the range field to take the focus",
                 lambda: entry.get_state_set().contains(Atspi.StateType.FOCUSED))
        subprocess.run(["xdotool", "type", "--delay", "10", "482-488"], check=True)
        do_action(program.wait_for("push button", "Add the excluded range"), "Press")
        ranges = program.wait_for("list", "Excluded ranges")
        wait_for("the list to read the range",
                 lambda: find_in(ranges, "list item", "482.000\u2013488.000 MHz"),
                 seen=lambda: [item.get_name() for item in all_in(ranges, "list item")])

        # The TV channels: the table read with its entry and chosen by keyboard, the numbers
        # typed, and what is wrong with them heard with the field.
        table = program.wait_for("combo box", "TV channel table")
        wait_until_reads(table, "TV channel table", "US (6 MHz, channels 14\u201336)")
        choose_next_entry(table)
        wait_until_reads(table, "TV channel table", "Europe (8 MHz, channels 21\u201369)")
        tv = program.wait_for("text", "Excluded TV channels")
        if not tv.get_component_iface().grab_focus():
            raise Failure("'Excluded TV channels' took no focus")
        wait_for("the TV channels field to take the focus",
                 lambda: tv.get_state_set().contains(Atspi.StateType.FOCUSED))
        subprocess.run(["xdotool", "type", "--delay", "10", "21-22, 70"], check=True)
        subprocess.run(["xdotool", "key", "Return"], check=True)
        refused = "Channel 70 is not in the eu table, which has channels 21\u201369."
        wait_for("the field to say why", lambda: tv.get_description() == refused,
                 seen=lambda: (reading(tv), tv.get_description()))
        subprocess.run(["xdotool", "key", "BackSpace", "BackSpace", "BackSpace", "BackSpace",
                        "Return"], check=True)
        wait_for("the field to read the channels",
                 lambda: (reading(tv), tv.get_description()) ==
                 ("21-22", "Kept out of: 470.000\u2013486.000 MHz"),
                 seen=lambda: (reading(tv), tv.get_description()))

        do_action(program.wait_for("push button", "Find"), "Press")
        wait_for("the find's message",
                 lambda: find_named(program.app, "label",
                                    "Kept clear of 1 excluded range and 2 TV channels."),
                 seen=lambda: [label.get_name() for label in all_in(program.app, "label")])
    finally:
        program.end()
    print("the find dialog's fields, the excluded ranges, the TV channels and the find's message "
          "read over AT-SPI")


def label_names(program):
    return [label.get_name() for label in all_in(program.app, "label")]


CHECK_LINE = "Frequency check: "


def check_waiting(program_path, _closer):
    # Twelve units whose settings take seconds to arrive.
    program = Program(program_path, KTL_SIMULATE_UNITS="12", KTL_SIMULATION_STEP_MS="3000")
    try:
        line = wait_for("the check line to say what it waits for",
                        lambda: find_named(program.app, "label",
                                           CHECK_LINE + "waiting for the settings of "),
                        seen=lambda: label_names(program))
        summary = find_named(program.app, "label", "12 units, waiting for the settings of ")
        if summary is None:
            raise Failure(f"the overview's summary does not say it waits: {label_names(program)}")
        # Nothing reads as an all-clear while the units are read.
        for name in label_names(program):
            if "no conflicts" in name or "no frequency conflict" in name:
                raise Failure(f"a label reads {name!r} before the units' settings are read")
        # Once every unit is read, the line and the summary count the rig.
        wait_for("the check line to count the read rig",
                 lambda: line.get_name().startswith(CHECK_LINE) and "waiting" not in line.get_name(),
                 seen=lambda: line.get_name())
        wait_for("the summary to count the read rig", lambda: "waiting" not in summary.get_name(),
                 seen=lambda: summary.get_name())
    finally:
        program.end()
    print("the check line and the overview's summary say what they wait for over AT-SPI")


def check_find_conflicts(program_path, _closer):
    # Twelve units as they come, in conflict: Stage Left's find cannot clear the whole rig.
    program = Program(program_path, KTL_SIMULATE_UNITS="12")
    try:
        wait_for("every unit's settings",
                 lambda: find_named(program.app, "label", "12 units, ") and
                 not find_named(program.app, "label", "waiting for the settings"))
        line = wait_for("the check line", lambda: find_named(program.app, "label", CHECK_LINE))
        before = line.get_name()
        # No window manager gives the window the keyboard here.
        subprocess.run(["xdotool", "windowfocus", "--sync", wait_for("the window", window_id)],
                       check=True)
        do_action(program.wait_for("push button", "Find frequencies"), "Press")
        do_action(program.wait_for("push button", "Find"), "Press")
        counts = wait_for("the result to count the channels in conflict before and after",
                          lambda: find_named(program.app, "label", "Channels in conflict: "),
                          seen=lambda: label_names(program)).get_name()
        if " now, " not in counts or " with the new frequencies." not in counts:
            raise Failure(f"the result reads {counts!r}")
        keep = program.wait_for("push button", "Keep the old frequencies")
        program.wait_for("push button", "Take the new frequencies")
        wait_for("'Keep the old frequencies' to have the focus",
                 lambda: keep.get_state_set().contains(Atspi.StateType.FOCUSED))
        do_action(keep, "Press")
        wait_for("the question to close",
                 lambda: program.find("push button", "Keep the old frequencies") is None)
        if line.get_name() != before:
            raise Failure(f"after 'Keep' the check line reads {line.get_name()!r}, not {before!r}")
        print(f"the result reads: {counts}")
    finally:
        program.end()
    print("a find that leaves conflicts counts them and asks, over AT-SPI")


def check_working_copy(program_path, _closer):
    program = Program(program_path)
    try:
        unit = program.wait_for("combo box", "Unit")
        wait_for("every unit's settings", lambda: find_named(program.app, "push button", "serial"))
        program.wait_for("label", "Working copy of Stage Left")
        # Another unit chosen: the working copy stays and says where it came from, the chosen
        # unit's row reads its own frequencies and what a write would set, and one button loads
        # the unit's own settings.
        choose_next_entry(unit)
        wait_until_reads(unit, "Unit", "KTL 2. Stage Right")
        program.wait_for("label", "Working copy from Stage Left, compared with Stage Right")
        wait_for("the row of Stage Right to read what the write would change",
                 lambda: find_named(program.app, "push button", "to be written as"),
                 seen=lambda: [b.get_name() for b in all_in(program.app, "push button")])
        do_action(program.wait_for("push button", "Load Stage Right's settings"), "Press")
        program.wait_for("label", "Working copy of Stage Right")
        wait_for("the button to go", lambda: program.find(
            "push button", "Load Stage Right's settings") is None)
    finally:
        program.end()
    print("the working copy's source, its load button and the rows' changes read over AT-SPI")


def focused_child(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None and child.get_state_set().contains(Atspi.StateType.FOCUSED):
            return child
    return None


def check_spectrum(program_path, _closer):
    program = Program(program_path)
    try:
        spectrum = program.wait_for("chart", "Spectrum")
        wait_for("every unit's settings", lambda: find_named(program.app, "push button", "serial"))
        # The description sums the picture up.
        wait_for("the spectrum's summary of the units' carriers",
                 lambda: re.match(r"^\d+ carriers, ", spectrum.get_description() or ""),
                 seen=lambda: spectrum.get_description())
        # The section's title folds it (checked while open, as the rig overview's) and reads the
        # same summary.
        toggle = program.wait_for("check box", "Spectrum")
        if not toggle.get_state_set().contains(Atspi.StateType.CHECKED):
            raise Failure("the open section's title reads as folded")
        if toggle.get_description() != spectrum.get_description():
            raise Failure(f"the title reads {toggle.get_description()!r}")
        # With the keyboard focus, Left and Right move from carrier to carrier, each read with
        # its frequency, its unit and channel, and its conflicts.
        # No window manager gives the window the keyboard here.
        subprocess.run(["xdotool", "windowfocus", "--sync", wait_for("the window", window_id)],
                       check=True)
        if not spectrum.get_component_iface().grab_focus():
            raise Failure("the spectrum took no focus")
        wait_for("the spectrum to take the focus",
                 lambda: spectrum.get_state_set().contains(Atspi.StateType.FOCUSED))
        first = wait_for("a carrier with the focus", lambda: focused_child(spectrum))
        readings = [(first.get_name(), first.get_description())]

        def focused_name():
            return (focused_child(spectrum) or first).get_name()

        for _ in range(2):
            subprocess.run(["xdotool", "key", "Right"], check=True)
            wait_for("the next carrier to take the focus",
                     lambda: focused_name() != readings[-1][0], seen=lambda: readings)
            carrier = focused_child(spectrum)
            readings.append((carrier.get_name(), carrier.get_description()))
        subprocess.run(["xdotool", "key", "Left"], check=True)
        wait_for("Left to go back a carrier", lambda: focused_name() == readings[1][0],
                 seen=focused_name)
        for name, conflicts in readings:
            read = re.match(r"^\d{3}\.\d{3} MHz, Stage (Left|Right), channel \d+, "
                            r"(no conflicts|\d+ conflicts?)$", name)
            if not read:
                raise Failure(f"a carrier reads {name!r}")
            # Its conflicts in words follow as its description.
            if (read.group(2) == "no conflicts") != (conflicts == ""):
                raise Failure(f"{name!r} is described as {conflicts!r}")
        if not any(conflicts for _, conflicts in readings):
            raise Failure(f"none of the first carriers of the simulated rig reads a conflict: "
                          f"{readings}")
        mhz = [float(name.split(" ")[0]) for name, _ in readings]
        if mhz != sorted(mhz):
            raise Failure(f"Right does not go up the band: {readings}")
    finally:
        program.end()
    print("the spectrum's name, summary and carriers by keyboard read over AT-SPI")


def check_spares(program_path, _closer):
    program = Program(program_path)
    try:
        wait_for("every unit's settings", lambda: find_named(program.app, "push button", "serial"))
        # Without spares, a channel in conflict offers none.
        if find_named(program.app, "push button", "use a spare"):
            raise Failure("a channel offers a spare before any was planned")
        do_action(program.wait_for("push button", "Coordinate…"), "Press")
        count = program.wait_for("spin button", "Spares to plan")
        if reading(count) != 0:
            raise Failure(f"'Spares to plan' reads {reading(count)!r}, not 0")
        count.get_value_iface().set_current_value(3)
        wait_for("the spin button to describe the spares planned",
                 lambda: count.get_description().count(" MHz") == 1 and
                 count.get_description().count(",") == 2,
                 seen=lambda: count.get_description())
        # The dialog's own "Save rig…", not the overview's behind it.
        coordinate = program.wait_for("dialog", "Coordinate the rig")
        do_action(wait_for("the dialog's Save rig…",
                           lambda: find_in(coordinate, "push button", "Save rig…")), "Press")
        wait_for("the file dialog", lambda: program.find("dialog", "Save rig"))
        time.sleep(0.5)
        subprocess.run(["xdotool", "type", "--delay", "10", os.path.abspath("plan.json")],
                       check=True)
        subprocess.run(["xdotool", "key", "Return"], check=True)
        # The simulated Stage Left starts in conflict: its channel 1 offers a spare now.
        spare = wait_for("channel 1 to offer a spare",
                         lambda: program.find("push button", "Channel 1: use a spare"),
                         seen=lambda: [b.get_name() for b in all_in(program.app, "push button")])
        do_action(spare, "Press")
        wait_for("the message that says which spare channel 1 took",
                 lambda: find_named(program.app, "label", "Channel 1 now uses the spare "),
                 seen=lambda: label_names(program))
    finally:
        program.end()
    print("the spares to plan, the plan's spares and 'Use a spare' read over AT-SPI")


CHECKS = {"dropdowns": check_dropdowns, "close_after_presets": check_close_after_presets,
          "close_while_read": check_close_while_read, "rig": check_rig, "find": check_find,
          "waiting": check_waiting, "find_conflicts": check_find_conflicts,
          "working_copy": check_working_copy, "spectrum": check_spectrum,
          "spares": check_spares}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CHECKS:
        print(__doc__, file=sys.stderr)
        return 2
    Atspi.set_timeout(CALL_TIMEOUT_MS, WAIT_SECONDS * 1000)
    try:
        CHECKS[sys.argv[1]](sys.argv[2], sys.argv[3])
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
