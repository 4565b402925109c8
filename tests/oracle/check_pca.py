#!/usr/bin/python3
"""Runs `pca` on random correlation matrices and compares its components with numpy's eigh.

For each seed, channels made of three shared factors and noise give an 11 x 11 correlation
matrix; it is written as corris.txt the way the viewer writes it (66 lines "c p r", the
pairs c <= p, r in 23 characters with a four-digit exponent) into a scratch folder, and `pca`
runs there. corriso.txt must hold 36 lines "r j x": per component a header whose third number
is the eigenvalue, then the unit eigenvector's weights. The eigenvalues must be numpy's three
largest, and the weights numpy's eigenvectors, turned so the largest-magnitude weight is
positive.

Run by CTest (label "oracle") with the program of the build tree.
"""

import argparse
import pathlib
import re
import subprocess
import sys
import tempfile

import numpy as np

SEEDS = range(1, 31)
TOLERANCE = 1e-9
# Below this relative gap to the next eigenvalue, an eigenvector is too ill-posed to compare.
SMALLEST_GAP = 1e-3
LINE = re.compile(r"^(\d+) (\d+) ([ -]\d\.\d{14}E[+-]\d{4})$")

failures = []
compared = {"matrices": 0, "eigenvalues": 0, "weights": 0}


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def file_number(x):
    """A number as the viewer writes corris.txt."""
    mantissa, exponent = f"{abs(x):.14E}".split("E")
    return f"{'-' if x < 0 else ' '}{mantissa}E{exponent[0]}{abs(int(exponent)):04d}"


def random_correlations(seed):
    rng = np.random.default_rng(seed)
    factors = rng.normal(size=(400, 3)) * np.array([3.0, 2.0, 1.2])
    data = factors @ rng.normal(size=(3, 11)) + rng.normal(size=(400, 11))
    return np.corrcoef(data.T)


def run_pca(pca, folder, r):
    lines = [f"{c} {p} {file_number(r[c - 1, p - 1])}\n" for c in range(1, 12) for p in range(c, 12)]
    (folder / "corris.txt").write_text("".join(lines))
    return subprocess.run([str(pca)], cwd=folder, capture_output=True, text=True)


def check_seed(pca, folder, seed):
    r = random_correlations(seed)
    # What pca reads is the file's rounding of r: decompose that.
    written = np.array([[float(file_number(r[i, j])) for j in range(11)] for i in range(11)])
    np.fill_diagonal(written, 1.0)
    done = run_pca(pca, folder, r)
    if not check(done.returncode == 0, f"seed {seed}: exit {done.returncode}: {done.stderr.strip()[:300]}"):
        return
    check(done.stdout.count("\n") == 1 and not done.stderr, f"seed {seed}: output {done.stdout!r} {done.stderr!r}")
    rows = (folder / "corriso.txt").read_text().splitlines()
    if not check(len(rows) == 36, f"seed {seed}: {len(rows)} lines in corriso.txt"):
        return
    parsed = [LINE.match(row) for row in rows]
    bad = [row for row, m in zip(rows, parsed) if not m]
    if not check(not bad, f"seed {seed}: badly formed lines {bad[:3]!r}"):
        return
    values, vectors = np.linalg.eigh(written)
    compared["matrices"] += 1
    for k in range(3):
        header = parsed[12 * k]
        check((int(header[1]), int(header[2])) == (k + 1, 11), f"seed {seed}: header {rows[12 * k]!r}")
        lam = values[10 - k]
        ours = float(header[3])
        check(abs(ours - lam) <= TOLERANCE * max(1.0, abs(lam)), f"seed {seed}: eigenvalue {k + 1} {ours} != {lam}")
        compared["eigenvalues"] += 1
        weights = []
        for j in range(1, 12):
            m = parsed[12 * k + j]
            check((int(m[1]), int(m[2])) == (k + 1, j), f"seed {seed}: line {rows[12 * k + j]!r}")
            weights.append(float(m[3]))
        weights = np.array(weights)
        check(abs(np.linalg.norm(weights) - 1) < TOLERANCE, f"seed {seed}: component {k + 1} is not a unit vector")
        check(weights[np.argmax(np.abs(weights))] > 0, f"seed {seed}: component {k + 1}'s largest weight is negative")
        gap = min(abs(lam - values[10 - k - 1]), abs(lam - values[10 - k + 1]) if k > 0 else np.inf)
        if gap < SMALLEST_GAP * lam:
            continue
        theirs = vectors[:, 10 - k]
        if not check(np.allclose(np.abs(weights), np.abs(theirs), atol=1e-8),
                     f"seed {seed}: |weights| of component {k + 1} {weights} != {theirs}"):
            continue
        theirs = theirs if theirs[np.argmax(np.abs(theirs))] > 0 else -theirs
        check(np.allclose(weights, theirs, atol=1e-8), f"seed {seed}: signs of component {k + 1} {weights} != {theirs}")
        compared["weights"] += 11


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pca", type=pathlib.Path, required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="oracle-pca-") as scratch:
        folder = pathlib.Path(scratch)
        for seed in SEEDS:
            check_seed(args.pca.resolve(), folder, seed)
    print(f"compared {compared}")
    check(compared["weights"] >= 11 * 3 * len(SEEDS) // 2, f"too few weights compared: {compared}")
    if failures:
        for what in failures[:50]:
            print("FAIL", what, file=sys.stderr)
        print(f"check_pca: {len(failures)} differences", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
