"""Reads the tool path of an APT CL file on its own, without the program's
reader, and prints one move a line:

    MOVE kind x y z                 kind 0 after RAPID, else 1
    ARC kind plane x y z cx cy cz   kind 2 clockwise, 3 counter-clockwise

A CIRCLE/ statement (centre, axis vector, radius) makes the next GOTO/ an
arc. Each arc is checked as a control would take it; a fault prints

    FAULT line-number text

when the axis vector is not one of the six plane axes, when the centre does
not lie in the arc's plane through its start point, or when the radius is not
the distance from the centre to the start and to the end in that plane.
Exit status 1 when the file cannot be read."""
import math
import sys

TOL = 0.001


def numbers(text):
    return [float(v) for v in text.split(",") if v.strip()]


def main(path):
    try:
        with open(path, "rb") as f:
            lines = f.read().decode("latin-1").splitlines()
    except IOError as e:
        print("ERROR %s" % e)
        return 1
    at = [0.0, 0.0, 0.0]
    rapid = False
    circle = None
    for number, raw in enumerate(lines, 1):
        line = raw.strip()
        if not line or line.startswith("$$") or line.startswith("("):
            continue
        word, _, rest = line.partition("/")
        word = word.strip().upper()
        if word == "RAPID":
            rapid = True
        elif word == "CIRCLE":
            circle = (number, numbers(rest))
        elif word == "GOTO":
            end = numbers(rest)[:3]
            if circle is None:
                print("MOVE %d %.6f %.6f %.6f" % ((0 if rapid else 1,) + tuple(end)))
            else:
                at_line, c = circle
                centre, axis, radius = c[0:3], c[3:6], c[6]
                plane = {2: 17, 1: 18, 0: 19}.get(
                    next((k for k in range(3) if axis[k] != 0), -1), 0)
                normal = {17: 2, 18: 1, 19: 0}.get(plane, -1)
                if plane == 0 or sum(1 for v in axis if v != 0) != 1 or abs(abs(axis[normal]) - 1) > 1e-9:
                    print("FAULT %d axis %s" % (at_line, axis))
                    normal = 2
                in_plane = [k for k in range(3) if k != normal]
                if abs(centre[normal] - at[normal]) > TOL:
                    print("FAULT %d centre %.6f off the plane through the start %.6f"
                          % (at_line, centre[normal], at[normal]))
                for name, p in (("start", at), ("end", end)):
                    d = math.hypot(p[in_plane[0]] - centre[in_plane[0]], p[in_plane[1]] - centre[in_plane[1]])
                    if abs(d - radius) > TOL:
                        print("FAULT %d radius %.6f, %s at %.6f" % (at_line, radius, name, d))
                kind = 3 if axis[normal] > 0 else 2
                print("ARC %d %d %.6f %.6f %.6f %.6f %.6f %.6f" % ((kind, plane) + tuple(end) + tuple(centre)))
                circle = None
            at = end
            rapid = False
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
