// The workshop's tabs as a screen reader and the keyboard know tabs: each tab
// controls the one panel, which is labelled by the tab selected; only the selected
// tab is in the Tab order, and the arrow keys, Home and End move between them (a
// tab moved to is chosen, as a click chooses it).
export function joinTabKeys(tablist, panel) {
  const tabs = [...tablist.querySelectorAll("[role=tab]")];
  tabs.forEach((tab, i) => {
    tab.id ||= `tab-${i}`;
    tab.setAttribute("aria-controls", panel.id);
  });
  const follow = () => {
    const chosen = tabs.find(tab => tab.getAttribute("aria-selected") === "true") || tabs[0];
    for (const tab of tabs) tab.tabIndex = tab === chosen ? 0 : -1;
    panel.setAttribute("aria-labelledby", chosen.id);
  };
  new MutationObserver(follow).observe(tablist, { subtree: true, attributeFilter: ["aria-selected"] });
  follow();
  tablist.addEventListener("keydown", event => {
    const at = tabs.indexOf(event.target);
    if (at < 0 || event.altKey || event.ctrlKey || event.metaKey) return;
    const to = { ArrowRight: at + 1, ArrowDown: at + 1, ArrowLeft: at - 1, ArrowUp: at - 1,
      Home: 0, End: tabs.length - 1 }[event.key];
    if (to === undefined) return;
    event.preventDefault();
    const tab = tabs[(to + tabs.length) % tabs.length];
    tab.focus();
    tab.click();
  });
}
