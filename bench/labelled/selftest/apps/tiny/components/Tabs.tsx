export async function currentTab() {
  const [tab] = await chrome.tabs.query({ active: true });
  return tab;
}
