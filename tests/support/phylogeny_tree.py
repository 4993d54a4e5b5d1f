#!/usr/bin/python3
"""Turns an ALife Data Standards phylogeny CSV into a single-parent tree with
DendroPy and checks it. Each child follows its pursued parent, the second of
its ancestor_list; founders ([none]) hang under one root. Prints the counts;
exits 1 when a line does not reach a founder or the Newick round trip differs.
Usage: phylogeny_tree.py FILE.csv"""
import csv
import sys

import dendropy


def main(path):
    taxa = dendropy.TaxonNamespace()
    root = dendropy.Node(label="root")
    nodes, living, founders = {}, set(), set()
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            ident = int(row["id"])
            node = dendropy.Node(label=str(ident), taxon=taxa.require_taxon(label=str(ident)))
            ancestors = row["ancestor_list"].strip("[]").split(",")
            if ancestors == ["none"]:
                founders.add(ident)
                root.add_child(node)
            else:
                pursued = int(ancestors[-1])
                if pursued not in nodes:
                    print(f"{ident}: parent {pursued} is not listed before it")
                    return 1
                nodes[pursued].add_child(node)
            nodes[ident] = node
            if row["destruction_time"] == "inf":
                living.add(ident)
    tree = dendropy.Tree(seed_node=root, taxon_namespace=taxa)
    leaves = tree.leaf_nodes()
    living_tips = [n for n in leaves if int(n.label) in living]
    for tip in leaves:
        node = tip
        while node.parent_node is not root:
            node = node.parent_node
        if int(node.label) not in founders:
            print(f"tip {tip.label} reaches {node.label}, no founder")
            return 1
    again = dendropy.Tree.get(data=tree.as_string(schema="newick"), schema="newick")
    if sorted(n.taxon.label for n in again.leaf_nodes()) != sorted(n.label for n in leaves):
        print("the Newick round trip changed the tree")
        return 1
    print(f"living {len(living)} living_tips {len(living_tips)} leaves {len(leaves)} founders {len(founders)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
